// SPDX-License-Identifier: GPL-3.0-or-later
// The twelve help texts. They are written here in UTF-8 and converted to Shift_JIS once, when
// the help window loads. The three sample sentences of "Converting Japanese" are spliced in
// afterwards as raw bytes: the JIS sample keeps its ESC bytes and the EUC sample its EUC
// bytes, so copying them out of the text box hands exactly those bytes to the clipboard.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "encoding/cp932.h"
#include "help/help_state.h"
#include "mojikoro_version.h"

namespace mojikoro::help {

namespace {

using Paragraphs = std::initializer_list<std::string_view>;

// Markers for the samples; plain ASCII, so they pass the code page conversion unchanged.
constexpr std::string_view kJisMarker = "{JIS-SAMPLE}";
constexpr std::string_view kEucMarker = "{EUC-SAMPLE}";
constexpr std::string_view kShiftJisMarker = "{SJIS-SAMPLE}";
// The release this build is, written into the texts before they become Shift_JIS.
constexpr std::string_view kVersionMarker = "{VERSION}";
constexpr std::string_view kDateMarker = "{RELEASE-DATE}";
constexpr std::string_view kYearMarker = "{RELEASE-YEAR}";
// A menu caption, written in its English form between these; the user's caption goes in.
constexpr std::string_view kCaptionOpen = "{{";
constexpr std::string_view kCaptionClose = "}}";

const Paragraphs kEnglishBasicInfo = {
    "Mojikoro  v. {VERSION}         {RELEASE-DATE}",
    "Mojikoro converts Japanese text between the codes that mail and files use: old JIS, new "
    "JIS, EUC and Shift-JIS. It watches the clipboard ten times a second. When a new text "
    "arrives there, Mojikoro tells which code it is written in, names the code in its window "
    "caption and shows the text converted to Shift-JIS, the code that this window displays. In "
    "the other direction, Japanese that you type or paste into the window can be copied to the "
    "clipboard as JIS or as EUC for an outgoing message.",
    "Mojikoro also keeps the last five clipboard texts in its {{Edit}} menu and up to nine "
    "strings of your own in its {{Stored}} menu, and it looks words and phrases up in your "
    "word list and in up to nine plain-text dictionaries. It can stay on top of other windows, "
    "grows its window when a text does not fit, switches the Japanese input method on and off "
    "for you, and can be brought forward from any program with a system-wide hotkey.",
    "Why conversion is needed: many mail systems pass only 7-bit text safely, so Japanese "
    "e-mail is usually sent in JIS, a 7-bit code in which escape sequences switch between "
    "letters and two-byte kana and kanji (the control character ESC followed by $B or $@ "
    "starts kanji, followed by (B or (J it returns to letters). Unix systems often use EUC, "
    "and Japanese PCs use Shift-JIS. A text written in one code is unreadable when it is shown "
    "in another, and a Shift-JIS message sent as it is can be garbled on the way. Mojikoro "
    "makes what you receive readable and turns what you write into JIS for sending.",
    "Mojikoro is meant for a Japanese-capable desktop: you need a font with Japanese "
    "characters (for example Noto Sans CJK) to read the texts and a Japanese input method (for "
    "example fcitx5 with Mozc or Anthy) to type them. Inside Mojikoro the texts are kept in "
    "Shift-JIS; with other programs they are exchanged through the clipboard as ordinary "
    "Unicode text, so that every program sees the same characters. Mojikoro runs under X11; on "
    "a Wayland desktop it runs through XWayland.",
    "Mojikoro keeps its files in its program directory: the settings in MOJIKORO.INI, the "
    "stored strings in MOJIKORO.STR, and the word lists in MOJIKORO.LST and any other files "
    "ending in .LST. The program directory is the one given with --dir DIR on the command "
    "line. Without it, it is the directory of the program file itself when that directory "
    "already holds MOJIKORO.INI and can be written to (a portable copy), and otherwise "
    "~/.config/mojikoro/ (or $XDG_CONFIG_HOME/mojikoro/ when that variable is set). "
    "MOJIKORO.INI and MOJIKORO.LST are created there at the first start.",
    "The command mojiconv, installed with Mojikoro, does the same conversions and lookups in a "
    "terminal or a script; see its manual page (man mojiconv).",
    "To uninstall Mojikoro, remove its package (for example with: sudo apt remove mojikoro). A "
    "copy installed by hand is removed by deleting the programs mojikoro and mojiconv and the "
    "hotkey library libmojidll.so. Your own files are not removed with the program: delete the "
    "files MOJIKORO.* in the program directory (and any other .LST word lists that you made "
    "there).",
};

const Paragraphs kEnglishConverting = {
    "To read a text in JIS or EUC, for example a mail message that your mail program shows "
    "undecoded, select it and copy it to the clipboard. Within a tenth of a second Mojikoro "
    "shows it converted to Shift-JIS, and the window caption names the code that it found: "
    "Mojikoro  <<JIS>>, <<Old JIS>> or <<EUC>>. <<Multiple>> means that the text carries the "
    "signs of more than one code; it is then decoded as JIS. A Shift-JIS text is shown as it "
    "is, with the caption <<Shift-JIS>>, and plain English text leaves the caption at "
    "Mojikoro. A text that another program copies as Unicode (UTF-8, what Linux programs copy) "
    "is shown as the characters it holds, in any language, with the caption <<UTF-8>>; only "
    "JIS escape sequences inside it are decoded.",
    "Shift-JIS and EUC both use bytes with the high bit set, and Mojikoro tells them apart by "
    "the first bytes that decide it. When nothing decides, the caption reads <<Shift-JIS/EUC>> "
    "and the text is shown as it is, not converted.",
    "Try it: the next line is a sentence in JIS, with an ESC character at each end (this "
    "window may show them as small boxes). Select the whole line (a triple click selects it) "
    "and copy it with Ctrl+C:",
    kJisMarker,
    "Here is the same sentence in EUC. It looks garbled in this window, which shows Shift-JIS, "
    "but copied to the clipboard it is converted just like the JIS line:",
    kEucMarker,
    "Both turn into this Shift-JIS sentence:",
    kShiftJisMarker,
    "A JIS text is recognised by its kanji-in sequence, ESC $B (ESC $@ in old JIS), so a "
    "selection must start at the beginning of the Japanese text, where that sequence stands. "
    "Some mail routes strip the ESC characters and leave $B and (B behind in the text. With "
    "{{Add ESCs}} checked in the {{Options}} menu, Mojikoro puts the missing ESCs back before "
    "it decodes, only where an escape sequence can stand, and a selection that starts at the "
    "$B after a lost or unselected ESC is converted too.",
    "Mail headers: in a message's source, a forwarded header or a list archive, Japanese "
    "subjects and names are written as MIME encoded words, such as Subject: "
    "=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=. When such a text arrives on the clipboard, Mojikoro "
    "shows it with its words decoded (from ISO-2022-JP, Shift-JIS, EUC-JP, UTF-8 and other "
    "charsets) and the caption Mojikoro  <<Mail header>>, and the decoded text goes into the "
    "list of the {{Edit}} menu. The folded lines of a header field with a decoded word are "
    "joined again; other fields and a damaged word stay as they are. A whole message copied from "
    "its source (the header lines, an empty line and the "
    "body) has its header's words decoded and its body decoded like any other text, and the "
    "caption names the body's code, such as <<JIS>>. {{Decode mail headers}} in the "
    "{{Options}} menu turns this off.",
    "To write Japanese, choose {{Nyuuryoku}} (Ctrl+N) in the {{Edit}} menu: the window is "
    "cleared and the Japanese input method is switched on. Type your text, choose "
    "{{Copy as JIS}} (Ctrl+J) and paste it into your mail message. {{Copy as EUC}} (Ctrl+E) "
    "copies the text as EUC instead, and {{Copy window}} (Ctrl+W) copies it unchanged. Where "
    "the window wraps a long line, {{Copy as JIS}} and {{Copy as EUC}} put a line break, so "
    "the lines are the lines that you see. Mojikoro then takes its own copy from the clipboard "
    "like any other text, and the caption shows <<JIS>> or <<EUC>>; each of those line breaks "
    "shows as one line end, so copying again gives the same text. {{Copy as JIS}} writes JIS "
    "as mail programs read it: ASCII letters after ESC ( B, the text and every line ending in "
    "ASCII. JIS has no half-width katakana: {{Copy as JIS}} writes them as the full-width "
    "katakana they stand for, while {{Copy as EUC}} keeps them. Circled digits and the other "
    "NEC and IBM extension characters are written as Windows writes them, and a character that "
    "neither code holds becomes a question mark; a message then says how many characters were "
    "written so. Other programs paste every copy with LF line ends; only the JIS and EUC bytes "
    "themselves end their lines with CR LF. When a new clipboard text, {{Input}}, "
    "{{Nyuuryoku}}, a lookup, a history item or a stored string has replaced what you typed, "
    "Ctrl+Z brings your text back; Ctrl+Shift+Z or Ctrl+Y redoes.",
    "What a paste gives: after {{Copy window}}, the text itself. After {{Copy as JIS}}, the "
    "JIS codes as they are (ESC $ B and ASCII letters), which a mail program sends unchanged. "
    "After {{Copy as EUC}}, an ordinary paste gives the EUC bytes read as Shift-JIS "
    "(half-width katakana and odd signs in other programs); a program that asks for the bytes "
    "by their charset gets the real ones: text/plain;charset=ISO-2022-JP after "
    "{{Copy as JIS}}, text/plain;charset=EUC-JP after {{Copy as EUC}}, and STRING after either "
    "(for example xclip -o -t STRING > mail.txt). Mojikoro reads such bytes too: JIS, EUC or "
    "Shift-JIS bytes that a program puts on the clipboard as they are (xclip < mail.txt), or "
    "under one of those charsets, are recognised and decoded like any other text.",
    "{{Copy as mail header}} puts the window's text on the clipboard as the value of a mail "
    "header in ISO-2022-JP encoded words, in lines of at most 76 characters that leave room "
    "for \"Subject: \" on the first; paste it after the header's name. It writes the "
    "characters as {{Copy as JIS}} does, and says so in a message in the same way.",
    "{{Input}} (Ctrl+I) clears the window and switches the input method off, for typing "
    "English. Mojikoro switches the input method through fcitx5 when fcitx5 is running, or "
    "else through IBus: {{Nyuuryoku}} makes the Japanese engine (such as Anthy or Mozc) IBus's "
    "engine, and {{Input}} the keyboard layout's. While Anthy is IBus's engine it takes Ctrl+J "
    "for itself: choose {{Copy as JIS}} from the {{Edit}} menu then. With another input method "
    "or none, {{Input}} and {{Nyuuryoku}} only clear the window, and you switch the input "
    "method yourself. With the system-wide hotkey set to N or I ({{Other...}} in the "
    "{{Options}} menu), Ctrl+N or Ctrl+I does the same from any program.",
};

const Paragraphs kEnglishStrings = {
    "The {{Edit}} menu lists the last five texts that Mojikoro took from the clipboard, newest "
    "first, each by its first 20 bytes. A text that is already in the list is not added again. "
    "Choose an entry to put it back into the window in place of the window's text; hold down "
    "Shift while you choose it to add it to the end of the window's text instead. Neither the "
    "clipboard nor the order of the list changes.",
    "The {{Stored}} menu keeps up to nine strings of your own, Japanese or English, for texts "
    "that you use often, such as a signature or a greeting. {{Add}} stores the text of the "
    "window as the next string; the strings are kept in the file MOJIKORO.STR and come back at "
    "the next start. {{Add}} is unavailable while nine strings are stored.",
    "Choose a stored string to put it into the window and onto the clipboard, ready to paste. "
    "With Shift held down it is added to the end of the window's text, and only the stored "
    "string goes onto the clipboard. A stored string that you put back is not added to the "
    "list of the {{Edit}} menu.",
    "{{Edit...}} in the {{Stored}} menu opens the Stored String Edit window, which lists the "
    "stored strings in their order: Up and Down move the selected string, Delete removes it "
    "and Clear removes them all. Done keeps the new order and saves it; Cancel leaves "
    "everything as it was. The text of a stored string cannot be changed there: delete it and "
    "add the new text instead.",
    "When a text does not fit in the window, {{Grow}} appears on the menu bar. {{Grow}} widens "
    "the window to half the screen and makes it tall enough for the text (up to 100 lines, and "
    "no taller than the screen), keeping it in its corner; the command then reads {{Shrink}}, "
    "which returns the window to its size before. With Autogrow checked in {{Other...}} of the "
    "{{Options}} menu, the window grows by itself when a long text arrives. {{Input}}, "
    "{{Nyuuryoku}} and a double click in the window shrink a grown window back when they clear "
    "it, and so does a text arriving that fits the window's size before.",
};

const Paragraphs kEnglishOptions = {
    "{{Add ESCs}}: some mail routes strip the ESC characters from JIS text and leave $B, $@, "
    "(J and (B behind. With {{Add ESCs}} checked, Mojikoro puts an ESC back before it looks at "
    "a new clipboard text, only where an escape sequence can stand: before a $B or $@ that "
    "kana and kanji follow, and before the (B or (J that ends them. A text whose ESCs are all "
    "there is never changed. When you change the option, Mojikoro takes the text on the "
    "clipboard again.",
    "{{Decode mail headers}}, checked at first, shows a clipboard text that holds MIME encoded "
    "words (=?ISO-2022-JP?B?...?=) with the words decoded and the caption <<Mail header>> (see "
    "Converting Japanese). Uncheck it to see such texts as they are; Mojikoro then takes the "
    "text on the clipboard again. The setting is saved.",
    "{{Repair mojibake}}, checked at first, turns mojibake back into Japanese before Mojikoro "
    "looks at a new clipboard text. Mojibake is Japanese that some program decoded with the "
    "wrong code, so that it shows as a run of accented letters and signs: a Shift-JIS file "
    "opened as Windows-1252, a UTF-8 mail shown as Latin-1. Mojikoro undoes UTF-8, Shift-JIS "
    "or EUC read as Windows-1252, ISO-8859-1 or the DOS code pages 437 and 850, EUC read as "
    "Shift-JIS, UTF-8 broken twice, and UTF-8 read as Shift-JIS where the bytes it could not "
    "decode became the replacement character U+FFFD or the middle dot U+30FB, when the lost "
    "bytes can only have been one thing, and the caption names what it undid, for example "
    "\"Mojikoro  <<Repaired: Shift-JIS read as Windows-1252>>\". It changes a text only when "
    "the result is clearly Japanese: English, French, German, Chinese and half-width katakana "
    "typed on purpose stay as they are. JIS and EUC texts are converted as always. When you "
    "change the option, Mojikoro takes the text on the clipboard again.",
    "{{Always on top}} keeps the Mojikoro window above other windows. Because it can get in "
    "the way of the input method's own windows, {{Nyuuryoku}} takes the window out of the top "
    "layer while you type, and so does a double click in the window, which also clears the "
    "window. The check mark stays, and the window goes on top again with the next Copy item of "
    "the {{Edit}} menu (and after a lookup, after adding a stored string, or when the window "
    "is resized).",
    "{{Auto lookup}} looks up every new one-line clipboard text at once in the word list and "
    "the checked dictionaries (see Lookup Menu) and shows the hits instead of the text. A text "
    "of several lines (with any line end in it, also the LF alone that most programs copy) is "
    "only shown.",
    "{{Ignore large strings}}, checked at every start, makes Mojikoro leave clipboard texts "
    "longer than 5,000 bytes alone, because converting and looking up big texts takes long. "
    "Uncheck it before you copy a long text that you want converted. It is not saved. A text "
    "left alone so gives the caption Mojikoro  <<Large, ignored>>, and copying the text taken "
    "last once more after the window's text changed gives Mojikoro  <<Same text>>; the window "
    "keeps its text until the next one arrives.",
    "{{Watch the selection too}}, off at first, makes Mojikoro take what you select as well as "
    "what you copy: the X selection that xterm, mutt in a terminal and Emacs fill as you "
    "select. Text selected in Mojikoro's own window is not taken. The check mark is saved.",
    "{{Japanese help}} shows this help in Japanese. Under a Japanese locale it is checked at "
    "first, and the menus and dialogs are in Japanese too; once you change it, your choice is "
    "saved.",
    "{{Position}} puts the window into a corner of the screen: {{Bottom right}}, "
    "{{Top right}}, {{Bottom left}} or {{Top left}}. The corner and the window's size are "
    "saved, and at every start the window goes back into its corner.",
    "{{Other...}} opens the Other Options window. Turn FEP off after lookup switches the "
    "Japanese input method off after each lookup. Autogrow grows the window by itself when a "
    "text does not fit. Dictionary threshold (kB) is the size above which a dictionary is "
    "searched by the quick method for sorted files (200 at first; see Lookup Menu). Maximum "
    "hits returned is the most hits that one lookup reports (50 at first). OK saves these "
    "settings; Esc or the close button closes the window without saving, and the boxes go back "
    "to what was saved. A hotkey turned off at OK is given back to the other programs at once.",
    "Set systemwide hotkey: Ctrl- with a letter or digit brings Mojikoro forward from any "
    "program: Ctrl and that key move the keyboard focus to the Mojikoro window. With N, Ctrl+N "
    "also runs {{Nyuuryoku}} (clear the window and switch Japanese input on), and with I, "
    "Ctrl+I runs {{Input}}; these two keystrokes then do not reach the other program. With any "
    "other key the keystroke is passed on, except while Japanese input is on. The hotkey works "
    "on an X11 desktop through the library libmojidll.so that comes with Mojikoro; on a "
    "Wayland desktop it works only while an X11 program has the focus, and where the desktop "
    "offers global shortcuts to programs (KDE Plasma) OK also asks the desktop for Ctrl and "
    "that key, which then work from every program. GNOME 43 offers none: there, pin Mojikoro "
    "to the dash and press Super with its number to bring it forward (a custom keyboard "
    "shortcut that runs mojikoro cannot bring the window forward on GNOME 43).",
};

const Paragraphs kEnglishLookup = {
    "{{Lookup phrase}} (Ctrl+L) looks up the first line of the window's text in your word list "
    "and in the checked dictionaries, and shows every entry that begins with it, each tagged "
    "with where it was found: WL: for the word list, D1: to D9: for the dictionaries. The "
    "caption shows the phrase and the number of hits. A phrase matches only at the beginning "
    "of an entry, and the match is exact: upper and lower case, and full-width and half-width "
    "characters, are different. After a lookup, Shift+click in the window brings back the "
    "whole text that was looked up from. A lookup stops at the Maximum hits set in "
    "{{Other...}} of the {{Options}} menu.",
    "The word list is your own glossary: a Shift-JIS text file in the program directory with "
    "one entry per line, for example a word followed by its meaning. It is searched first. "
    "{{Add to word list}} (Ctrl+A) adds the first line of the window's text to it as a new "
    "entry. The Word List item of the {{Lookup}} menu shows the name of the current list; "
    "uncheck it to leave the word list out of lookups.",
    "Dictionaries are plain text files anywhere on your disks, in Shift-JIS, JIS, EUC or "
    "ASCII, with one entry per line. All entries of a file must be separated alike: by one CR, "
    "LF or CR LF, or by two of them (an empty line between entries). Mojikoro finds the "
    "separator in a sample from the middle of the file; a dictionary without line ends, or "
    "with mixed ones, is reported in the result and not searched. The first line of a "
    "dictionary is never found, so it can hold a title.",
    "{{Manage dictionaries...}} opens the Dictionaries window. Choose a number from #1 to #9, "
    "press Set... to pick the dictionary file, and type a description of up to 30 characters "
    "(15 kana or kanji), which only this window shows. When you pick a file, Mojikoro guesses "
    "its encoding from a sample and sets the Encoding buttons; when it cannot tell, it chooses "
    "ASCII, so check the buttons. Done saves the dictionaries; Cancel drops your changes. Each "
    "registered dictionary appears in the {{Lookup}} menu with its number and file name. Only "
    "checked items are searched: check a new dictionary's item to use it.",
    "The lower half of the Dictionaries window shows the current word list, which you can edit "
    "there. Word lists are files with the extension .LST in the program directory whose first "
    "line begins with \"Mojikoro Word List:\"; choose one in the box at the bottom, and Done "
    "makes it the current list. A list is saved only when you changed it here; lines that "
    "reached its file meanwhile ({{Add to word list}}, your editor) are kept after your "
    "changes. New... creates a list with a name of up to 8 letters or digits and an optional "
    "description. Edit... saves your changes and opens the list in your text editor (the "
    "program named by $MOJIKORO_EDITOR, else the desktop's default through xdg-open); what you "
    "change there counts from the next lookup.",
    "Large dictionaries: a dictionary bigger than the Dictionary threshold ({{Other...}} in "
    "the {{Options}} menu; 200 kB at first) is searched by a quick method that needs its "
    "entries sorted in byte order, for example with LC_ALL=C sort. It lists the matching "
    "entries in file order from the first one on; in an unsorted file it can miss entries. "
    "Smaller dictionaries are read through completely and need no order.",
};

const Paragraphs kEnglishAbout = {
    "Mojikoro, version {VERSION}. Copyright (C) {RELEASE-YEAR} the Mojikoro developers.",
    "Terms of distribution: Mojikoro is free software: you can redistribute it and/or modify "
    "it under the terms of the GNU General Public License as published by the Free Software "
    "Foundation, either version 3 of the License, or (at your option) any later version. The "
    "whole licence is in /usr/share/common-licenses/GPL-3 on Debian systems and in the file "
    "LICENSE of the source.",
    "The tables of the mojibake repair are facts counted from SKK-JISYO.L (GNU General Public "
    "License, version 2 or later) and from EDICT (Creative Commons Attribution-ShareAlike 4.0).",
    "Disclaimer: Mojikoro is distributed in the hope that it will be useful, but WITHOUT ANY "
    "WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A "
    "PARTICULAR PURPOSE. See the GNU General Public License for more details. Keep copies of "
    "the texts that matter to you.",
    "Newer versions of Mojikoro are published in the same places as this one: your "
    "distribution's package archive and the project's release pages. Please send reports of "
    "problems, and suggestions, to the project's issue tracker, with the version number above "
    "and a short description of what you did and what you saw.",
};

const Paragraphs kJapaneseBasicInfo = {
    "Mojikoro  v. {VERSION}         {RELEASE-DATE}",
    "Mojikoroは、メールやファイルで使われる日本語の文字コード、旧JIS・新JIS・EUC・シフトJISのあいだ"
    "でテキストを変換するプログラムです。クリップボードを1秒に10回調"
    "べ、新しいテキストが入ると、その文字コードを判定してウィンドウのタイトルに表示し、このウィンド"
    "ウが表示に使うシフトJISに変換して表示します。逆に、ウィンドウに入力したり貼り付けた"
    "りした日本語は、送信するメールのためにJISまたはEUCでクリップボードにコピーできます。",
    "そのほか、クリップボードの最近の5つのテキストを「{{Edit}}"
    "」メニュに、自分で登録した文字列を9つまで「{{Stored}}"
    "」メニュに保存し、単語リストと9つまでのテキスト辞"
    "書で語句を検索できます。ほかのウィンドウの上に表示し続ける、テキストが収まらないときにウィンド"
    "ウを広げる、日本語入力をオン・オフする、どのプログラムからでもシステムワイドのホットキ"
    "ーで呼び出す、といったこともできます。",
    "変換が必要な理由: "
    "多くのメールシステムは7ビットのテキストしか安全に通さないため、日本語のメールは普通JISで送られ"
    "ます。JISは、エスケープシーケンスで英数字と2バイトのかな・"
    "漢字を切り替える7ビットのコードです（制御文字ESCに $B または $@ が続くと漢字が始まり、(B "
    "または (J が続くと英数字に戻ります）。UNIXのシステムではEUCがよく"
    "使われ、日本語のパソコンではシフトJISが使われます。あるコードで書かれたテキストは別のコードで"
    "表示すると読めず、シフトJISのメールをそのまま送ると途中で化けることがあります。"
    "Mojikoroは、受け取ったテキストを読めるようにし、書いたテキストを送信用のJISに変えます。",
    "Mojikoroは日本語が使えるデスクトップ向けです。テキストを読むには日本語のフォント（たとえばNoto"
    " Sans CJK）が、入力するには日本語入力システム（たとえばMozcや"
    "Anthyを使うfcitx5）が必要です。Mojikoroの中ではテキストをシフトJISで扱い、ほかのプログラムとは"
    "クリップボードを通して普通のUnicodeのテキストとしてやりと"
    "りするので、どのプログラムにも同じ文字が渡ります。MojikoroはX11の上で動き、Waylandのデスクトッ"
    "プでは XWayland を通して動きます。",
    "Mojikoroのファイルはプログラムディレクトリに置かれます。設定は MOJIKORO.INI、登録文字列は "
    "MOJIKORO.STR、単語リストは MOJIKORO.LST と"
    "拡張子が .LST のほかのファイルです。プログラムディレクトリは、起動するときにコマンドラインで "
    "--dir DIR と指定したディレクトリです。指定がなければ、プログラムファイ"
    "ルのあるディレクトリに MOJIKORO.INI "
    "があって書き込める場合（ポータブルなコピー）はそのディレクトリ、それ以外は "
    "~/.config/mojikoro/（環境変数 "
    "XDG_CONFIG_HOME があれば $XDG_CONFIG_HOME/mojikoro/）です。MOJIKORO.INI と MOJIKORO.LST "
    "は最初の起動のときにそ"
    "こに作られます。",
    "Mojikoroと一緒にインストールされるコマンド mojiconv "
    "を使うと、同じ変換と検索を端末やスクリプトから行えます。詳しくはマニュアル（man "
    "mojiconv）をご覧く"
    "ださい。",
    "Mojikoroをアンインストールするには、パッケージを削除します（たとえば sudo apt remove "
    "mojikoro）。手作業でインストールした場合は、プログラム "
    "mojikoro と mojiconv、ホットキーのライブラリ libmojidll.so "
    "を削除します。自分のファイルはプログラムと一緒には削除されないので、プログラムディレクト"
    "リにある MOJIKORO.* のファイル（と自分で作った .LST の単語リスト）を削除してください。",
};

const Paragraphs kJapaneseConverting = {
    "JISやEUCのテキスト（たとえばメールソフトが変換せずに表示したメッセージ）を読むには、そのテキス"
    "トを選択してクリップボードにコピーします。0.1秒以内にMojikoroがシフト"
    "JISに変換して表示し、判定した文字コードをウィンドウのタイトルに Mojikoro  <<JIS>>、<<Old "
    "JIS>>、<<EUC>> のように表示します。"
    "<<Multiple>> "
    "はテキストに複数のコードのしるしがあることを示し、そのテキストはJISとして変換されます。シフトJ"
    "ISのテキストはタイトルが <<Shift-JIS>> "
    "になり、そのまま表示されます。英語だけのテキストでは、タイトルは Mojikoro "
    "のままです。ほかのプログラムがUnicode（UTF-8。Linuxのプログラムがコピーする形）"
    "でコピーしたテキストは、どの言語でも含まれる文字のとおりに表示され、タイトルは <<UTF-8>> "
    "になります。その中のJISのエスケープシーケンスだけが変換されます。",
    "シフトJISとEUCはどちらも最上位ビットが立ったバイトを使うので、Mojikoroは最初に決め手となるバイ"
    "トで両者を区別します。決め手がないときはタイトルが "
    "<<Shift-JIS/EUC>> になり、テキストは変換されずにそのまま表示されます。",
    "試してみましょう。次の行はJISで書いた文で、両端にESC文字があります（このウィンドウでは小さな四"
    "角で表示されることがあります）。行全体を選択して（トリプルクリックで選択できます"
    "）、Ctrl+Cでコピーしてください。",
    kJisMarker,
    "次の行は同じ文をEUCで書いたものです。シフトJISを表示するこのウィンドウでは化けて見えますが、ク"
    "リップボードにコピーするとJISの行と同じように変換されます。",
    kEucMarker,
    "どちらも次のシフトJISの文になります。",
    kShiftJisMarker,
    "JISのテキストは漢字の始まりを示す ESC $B（旧JISでは ESC "
    "$@"
    "）で判定されるので、選択は日本語テキストの先頭、このシーケンスのある位置から始めてください。メ"
    "ールの経"
    "路によってはESC文字が取り除かれ、テキストに $B や (B "
    "だけが残ることがあります。「{{Options}}」メニュの「{{Add ESCs}}」をチェックしておくと、"
    "Mojikoroは変換の前に、エスケープシーケンスがありうる位置にだけ欠けたESCを補うので、ESCが失われ"
    "たり選択から外れたりして $B から始まる選択も変換されます。",
    "メールのヘッダー: "
    "メッセージのソースや転送されたヘッダー、メーリングリストのアーカイブでは、日本語の件名や名前が"
    " Subject: "
    "=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?= "
    "のようなMIMEエンコード語で書かれています。そのようなテキストがクリップボードに来ると、Mojikoro"
    "はエ"
    "ンコード語を（ISO-2022-JP、シフトJIS、EUC-JP、UTF-8などから）変換して表示し、タイトルを "
    "Mojikoro  <<Mail header>> にします。変換"
    "したテキストは「{{Edit}}"
    "」メニュの一覧に加わります。変換された語を含むヘッダー欄の折り返し行はつなげられ（ほかの欄はそ"
    "のまま）、壊れたエンコード語はそのまま"
    "残ります。ソースからメッセージ全体（ヘッダーの行、空行"
    "、本文）をコピーしたときは、ヘッダーのエンコード語を変換し、本文はほかのテキストと同じように変"
    "換して、タイトルに <<JIS>> などの本文のコードを表示します。「"
    "{{Options}}」メニュの「{{Decode mail headers}}」でこの変換をオフにできます。",
    "日本語を書くには、「{{Edit}}」メニュの「{{Nyuuryoku}}」（Ctrl+"
    "N）を選びます。ウィンドウがクリアされ、日本語入力がオンになります。テキストを入力したら「"
    "{{Copy as JIS}}」（Ctrl+J）を選び、メールに貼り付けてください。「{{Copy as "
    "EUC}}」（Ctrl+E）はEUCで、「{{Copy window}}」"
    "（Ctrl+W）は変換せずにコピーします。ウィンドウが長い行を折り返している位置では、「{{Copy as "
    "JIS}}」と「{{Copy as EUC}}」でコピーしたテキストにも"
    "改行が入るので、見たとおりの行になります。そのあとMojikoroは自分のコピーをほかのテキストと同じ"
    "ようにクリップボードから受け取り、タイトルに <<JIS>> または "
    "<<EUC>> "
    "と表示します。この改行はそれぞれ1つの行末として表示されるので、もう一度コピーしても同じテキス"
    "トになります。「{{Copy as JIS}}」はメールソフトが読むと"
    "おりのJISを書きます。ASCIIの文字は ESC ( B "
    "のあとに置き、テキストもすべての行もASCIIで終わります。JISには半角カタカナがないので、「"
    "{{Copy as JIS}}」は半角カタカナを対応する全角カタカナで書きます（「{{Copy as "
    "EUC}}」はそのまま残します）。丸数字などのNECとIBMの拡張文字は"
    "Windowsと同じように書き、どちらのコードにもない文字は疑問符になります。そのときは、そうして書"
    "いた文字の数をメッセージで知らせます。ほかのプログラムに貼り付けると行末はどれも"
    "LFになり、JISとEUCのバイトそのものだけが行末をCR "
    "LFにします。新しいクリップボードのテキスト、「{{Input}}」、「{{Nyuuryoku}}"
    "」、検索、履歴、登録文"
    "字列で入力したテキストが置き換わったときは、Ctrl+Z で元に戻せます。Ctrl+Shift+Z または Ctrl+Y "
    "でやり直します。",
    "貼り付けると何が入るか：「{{Copy window}}」のあとはテキストそのものです。「{{Copy as "
    "JIS}}」のあとは JIS のコード（ESC $ B と "
    "ASCII の文字）がそのまま入り、メールソフトはそれをそのまま送ります。「{{Copy as "
    "EUC}}」のあと普通に貼り付けると、EUC のバイトを Shift-JIS として"
    "読んだもの（ほかのプログラムでは半角カナや記号）になります。文字コードを指定してバイトを求める"
    "プログラムには本物のバイトが渡ります：「{{Copy as JIS}}」のあとは "
    "text/plain;charset=ISO-2022-JP、「{{Copy as EUC}}」のあとは "
    "text/plain;charset=EUC-JP、どちらのあとも "
    "STRING（たとえば xclip -o -t STRING > mail.txt）です。Mojikoro "
    "もそのようなバイトを読みます：ほかのプログラムが JIS、EUC、"
    "Shift-JIS のバイトをそのまま（xclip < "
    "mail."
    "txt）、またはそれらの文字コードでクリップボードに置いたときも、ほかのテキストと同じように判定"
    "して変換します。",
    "「{{Copy as mail "
    "header}}」は、ウィンドウのテキストをISO-2022-"
    "JPのエンコード語で書いたメールのヘッダーの値としてクリップボードにコピーします。各行"
    "は76文字以内で、最初の行には「Subject: "
    "」の分があけてあります。ヘッダー名のあとに貼り付けてください。文字は「{{Copy as "
    "JIS}}」と同じように書き、同じように"
    "メッセージで知らせます。",
    "「{{Input}}」（Ctrl+"
    "I）はウィンドウをクリアして日本語入力をオフにします。英語を入力するときに使います。fcitx5が動"
    "いているときはfcitx5を、そうでなければ"
    "IBusを通して、Mojikoroは入力をオン・オフします（IBusでは、「{{Nyuuryoku}}"
    "」で日本語のエンジン（AnthyやMozcなど）に、「{{Input}}」でキ"
    "ーボード配列のエンジンに切り替えます）。IBusのエンジンがAnthyの間はCtrl+"
    "JをAnthyが使うので、「{{Copy as JIS}}」は「{{Edit}}」メニューから"
    "選んでください。ほかの入力システムを使っているか入力システムがない場合、「{{Input}}」と「{{"
    "Nyuuryoku}}」はウィンドウをクリアするだけなので、入力の切り替えは自"
    "分で行ってください。システムワイドのホットキーをNまたはIにしておくと（「{{Options}}"
    "」メニュの「{{Other...}}」）、どのプログラムからでもCtrl+Nまたは"
    "Ctrl+Iで同じことができます。",
};

const Paragraphs kJapaneseStrings = {
    "「{{Edit}}"
    "」メニュには、Mojikoroがクリップボードから受け取った最近の5つのテキストが新しい順に、それぞれ"
    "最初の20バイトで表示されます。すでにリストにあるテキストは"
    "追加されません。項目を選ぶと、そのテキストがウィンドウのテキストと置き換わります。Shiftキーを"
    "押しながら選ぶと、ウィンドウのテキストの最後に追加されます。どちらの場合も、クリッ"
    "プボードとリストの順序は変わりません。",
    "「{{Stored}}"
    "」メニュには、署名やあいさつなど、よく使うテキストを日本語でも英語でも9つまで登録できます。「{"
    "{Add}}」はウィンドウのテキストを次の文字列として登録しま"
    "す。登録した文字列はファイル MOJIKORO.STR "
    "に保存され、次の起動でも使えます。9つ登録されているあいだは「{{Add}}」は使えません。",
    "登録した文字列を選ぶと、その文字列がウィンドウとクリップボードに入り、すぐに貼り付けられます。"
    "Shiftキーを押しながら選ぶとウィンドウのテキストの最後に追加され、クリップボードに"
    "は登録した文字列だけが入ります。こうして戻した文字列は「{{Edit}}"
    "」メニュのリストには追加されません。",
    "「{{Stored}}」メニュの「{{Edit...}}」を選ぶと Stored String Edit "
    "のウィンドウが開き、登録した文字列が順に表示されます。Up と Down "
    "で選択した文字列を移動し、Delete で削除し、Clear ですべて削除します。Done "
    "で新しい順序を保存し、Cancel では何も変わりません。ここでは文字列の内容は変更でき"
    "ないので、変えたいときは削除してから新しいテキストを登録してください。",
    "テキストがウィンドウに収まらないときは、メニュバーに「{{Grow}}」が現れます。「{{Grow}}"
    "」を選ぶとウィンドウが画面の半分の幅に広がり、テキストが収まる高さ（100行ま"
    "で、画面の高さまで）になります。ウィンドウは同じ隅に置かれたままです。そのあとこのコマンドは「"
    "{{Shrink}}」になり、選ぶとウィンドウが元の大きさに戻ります。「"
    "{{Options}}」メニュの「{{Other...}}」で Autogrow "
    "をチェックしておくと、長いテキストが来たときにウィンドウが自動的に広がります。「"
    "{{Input}}」、「{{Nyuuryoku}}"
    "」、ウィンドウのダブルクリックでウィンドウをクリアすると、広げたウィンドウは元に戻ります。元の"
    "大きさに収まるテキストが来たときも元"
    "に戻ります。",
};

const Paragraphs kJapaneseOptions = {
    "「{{Add ESCs}}」: "
    "メールの経路によっては、JISのテキストからESC文字が取り除かれ、$B、$@、(J、(B "
    "だけが残ります。「{{Add ESCs}}」をチェックす"
    "ると、Mojikoroはクリップボードの新しいテキストを調べる前に、エスケープシーケンスがありうる位置"
    "にだけESCを補います。かなや漢字が続く $B や $@ の前と、それを終える"
    " (B や (J "
    "の前です。ESCがすべてそろっているテキストは変わりません。このオプションを切り替えると、Mojikor"
    "oはクリップボードのテキストをもう一度受け取ります。",
    "「{{Decode mail "
    "headers}}」は最初からチェックされていて、MIMEエンコード語（=?ISO-2022-JP?B?...?="
    "）を含むクリップボードのテキストを、"
    "エンコード語を変換してタイトル <<Mail header>> で表示します（Converting Japanese "
    "を参照）。そのようなテキストをそのまま見たいときはチェックを外"
    "してください。切り替えると、Mojikoroはクリップボードのテキストをもう一度受け取ります。この設定"
    "は保存されます。",
    "「{{Repair "
    "mojibake}}"
    "」（最初はチェックされています）をチェックすると、Mojikoroはクリップボードの新しいテキストを調"
    "べる前に、文字化けを日本語に戻します。"
    "文字化けとは、どこかのプログラムが違うコードで読んでしまった日本語で、アクセント付きの文字や記"
    "号の並びに見えます（Shift-JISのファイルをWindows-1252で開いたとき"
    "や、UTF-8のメールをLatin-1で表示したときなど）。Mojikoroは、UTF-8、Shift-JIS、EUCをWindows-"
    "1252、ISO-8859-1、DOSのコー"
    "ドページ437と850で読んだもの、EUCをShift-JISで読んだもの、2回化けたUTF-8、UTF-8をShift-"
    "JISで読んで読めないバイトが置換文字U+FFFDや「・」"
    "になったもの（失われたバイトが一つに決まるときだけ）を元に戻し、何を戻したかをキャプションに表"
    "示します（例:「Mojikoro  <<Repaired: Shift-JIS "
    "read as "
    "Windows-1252>>"
    "」）。結果がはっきり日本語になるときだけテキストを変えるので、英語、フランス語、ドイツ語、中国"
    "語や、わざと半角カナで書いたテキストはその"
    "ままです。JISとEUCのテキストはこれまでどおり変換されます。このオプションを切り替えると、Mojiko"
    "roはクリップボードのテキストをもう一度受け取ります。",
    "「{{Always on "
    "top}}"
    "」はMojikoroのウィンドウをほかのウィンドウの上に表示します。日本語入力のウィンドウのじゃまにな"
    "ることがあるので、「"
    "{{Nyuuryoku}}"
    "」は入力のあいだウィンドウを最前面から外します。ウィンドウのダブルクリックも同じで、そのときウ"
    "ィンドウのテキストもクリアされます。チェックはそのまま残り、"
    "次に「{{Edit}}"
    "」メニュのCopyの項目を使うと（検索、文字列の登録、ウィンドウの大きさの変更のあとも）、ウィンド"
    "ウは再び最前面になります。",
    "「{{Auto "
    "lookup}}"
    "」をチェックすると、クリップボードに新しく入った1行のテキストをすぐに単語リストとチェックした"
    "辞書で検索し（Lookup メニュを参照）、テキストの"
    "代わりに結果を表示します。複数行のテキスト（多くのプログラムがコピーするLFだけの改行も含め、改"
    "行のあるもの）は表示するだけです。",
    "「{{Ignore large "
    "strings}}」は起動のたびにチェックされ、5,"
    "000バイトを超えるクリップボードのテキストを扱わないようにします。大きなテキストの変換や検索に"
    "は時間がかかるからです。長いテキストを変換したいときは、コピーする前にチェックを外してください"
    "。この設定は保存されません。こうして扱わなかったテキストではキャプションが "
    "Mojikoro  <<Large, ignored>> "
    "になり、ウィンドウの内容が変わったあとで最後に取り込んだテキストをもう一度コピーすると "
    "Mojikoro  <<Same "
    "text>> になります。どちらの場合も、次のテキストが来るまでウィンドウの内容はそのままです。",
    "「{{Watch the selection "
    "too}}"
    "」（最初はオフ）をチェックすると、コピーしたテキストだけでなく選択したテキストも取り込みます。"
    "xterm、端末のmutt、"
    "Emacsで選択すると入るXの選択（PRIMARY）です。Mojikoro自身のウィンドウで選択したテキストは取り"
    "込みません。このチェックは保存されます。",
    "「{{Japanese "
    "help}}"
    "」はこのヘルプを日本語で表示します。日本語のロケールでは最初からチェックされ、メニューとダイア"
    "ログも日本語になります。チェックを変えると、その選"
    "択が保存されます。",
    "「{{Position}}」はウィンドウを画面の隅に置きます。「{{Bottom right}}」、「{{Top "
    "right}}」、「{{Bottom left}}」、「"
    "{{Top "
    "left}}"
    "」から選びます。隅とウィンドウの大きさは保存され、起動のたびにウィンドウはその隅に置かれます"
    "。",
    "「{{Other...}}」を選ぶと Other Options のウィンドウが開きます。Turn FEP off after lookup "
    "は検索のたびに日本語入力をオフにします"
    "。Autogrow はテキストが収まらないときにウィンドウを自動的に広げます。Dictionary threshold "
    "(kB) は、辞書をソート済みのファイル用の速い方法で検索す"
    "る大きさの境目です（最初は200。Lookup メニュを参照）。Maximum hits returned "
    "は1回の検索で表示する件数の上限です（最初は50）。OK で設定を保存し"
    "ます。Esc か閉じるボタンでは保存せずに閉じ、欄は保存してある値に戻ります。OK "
    "でホットキーをオフにすると、そのキーはすぐにほかのプログラムに戻ります。",
    "Set systemwide hotkey: Ctrl- "
    "に英字か数字を指定すると、どのプログラムからでもMojikoroを呼び出せます。Ctrlとそのキーで、キー"
    "ボードのフォーカ"
    "スがMojikoroのウィンドウに移ります。N にするとCtrl+N "
    "で「{{Nyuuryoku}}」（ウィンドウをクリアして日本語入力をオン）も行い、I にすると Ctrl+I "
    "で「{{Input}}"
    "」を行います。この2つのキー操作はほかのプログラムには渡りません。ほかのキーでは、日本語入力が"
    "オンのとき以外はキー操作がそのまま渡ります。ホットキーは、"
    "Mojikoroに付属のライブラリ libmojidll.so "
    "によってX11のデスクトップで働きます。Waylandのデスクトップでは、X11のプログラムにフォーカスが"
    "あるときだ"
    "け働きます。デスクトップがプログラムにグローバルショートカットを提供している場合（KDE "
    "Plasma）は、OK でCtrlとそのキーをデスクトップにも登録するので、どのプログラム"
    "からでも働きます。GNOME 43 "
    "にはそれがないので、Mojikoroをダッシュにピン留めし、Superとその番号で呼び出してください（mojik"
    "oroを起動するカスタムショート"
    "カットでは、GNOME 43 ではウィンドウを前に出せません）。",
};

const Paragraphs kJapaneseLookup = {
    "「{{Lookup "
    "phrase}}」（Ctrl+"
    "L）は、ウィンドウのテキストの最初の行を単語リストとチェックした辞書で検索し、その語句で始まる"
    "項目をすべて、見つかった場所の印を付"
    "けて表示します。印は、単語リストが WL:、辞書が D1: から D9: "
    "です。タイトルには語句と件数が表示されます。語句は項目の先頭でだけ一致し、比較は厳密なので、大"
    "文字と小文字"
    "、全角と半角は別の文字です。検索のあと、Shiftキーを押しながらウィンドウをクリックすると、検索"
    "したときのテキスト全体が戻ります。検索は、「{{Options}}」メニュの「"
    "{{Other...}}」で設定した Maximum hits の件数で止まります。",
    "単語リストは自分用の用語集で、プログラムディレクトリにあるシフトJISのテキストファイルです。1行"
    "に1項目、たとえば単語とその意味を書きます。単語リストは最初に検索されます。「"
    "{{Add to word "
    "list}}」（Ctrl+A）はウィンドウのテキストの最初の行を新しい項目として追加します。「{{Lookup}}"
    "」メニュの Word List の項目"
    "には今の単語リストの名前が表示され、チェックを外すと単語リストは検索されません。",
    "辞書は、ディスクのどこにあってもよいテキストファイルで、シフトJIS、JIS、EUC、ASCIIのどれかで1"
    "行に1項目を書きます。ファイルの中の項目はすべて同じ区切りでなければなり"
    "ません。区切りは CR、LF、CR LF "
    "のどれか1つ、またはその2つ続き（項目のあいだに空行）です。Mojikoroはファイルの中ほどから取った"
    "見本で区切りを見つけます。改行のな"
    "い辞書や改行の混ざった辞書は結果の中で報告され、検索されません。辞書の最初の行は見つからないの"
    "で、見出しに使えます。",
    "「{{Manage dictionaries...}}」を選ぶと Dictionaries のウィンドウが開きます。#1 から #9 "
    "の番号を選び、Set... で辞書ファイルを選"
    "んで、30文字（かな・漢字なら15文字）までの説明を入力します。説明はこのウィンドウにだけ表示され"
    "ます。ファイルを選ぶと、Mojikoroは見本からその文字コードを推定して "
    "Encoding "
    "のボタンを設定します。判定できないときはASCIIになるので、ボタンを確かめてください。Done "
    "で辞書を保存し、Cancel で変更を取り消します。登録した辞書"
    "は番号とファイル名で「{{Lookup}}"
    "」メニュに表示されます。検索されるのはチェックした項目だけなので、新しい辞書を使うときはその項"
    "目をチェックしてください。",
    "Dictionaries "
    "のウィンドウの下半分には今の単語リストが表示され、その場で編集できます。単語リストはプログラム"
    "ディレクトリにある拡張子 .LST のファイルで、最初の行が"
    " \"Mojikoro Word List:\" で始まるものです。いちばん下の欄で選んで Done "
    "を押すと、それが今の単語リストになります。リストはここで変更したときだけ保存さ"
    "れ、そのあいだにファイルに加わった行（「{{Add to word "
    "list}}」やエディタで加えたもの）は、変更のあとに残ります。New... "
    "は8文字までの英数字の名前と、必要"
    "なら説明を付けて新しいリストを作ります。Edit... "
    "は変更を保存してから、そのリストをテキストエディタ（環境変数 MOJIKORO_EDITOR "
    "で指定したプログラム、なければ"
    " xdg-open "
    "によるデスクトップの標準のエディタ）で開きます。エディタでの変更は次の検索から使われます。",
    "大きな辞書: Dictionary threshold（「{{Options}}」メニュの「{{Other...}}」。最初は200 "
    "kB）より大きな辞書は、項目がバイト順にソート"
    "されていることを前提にした速い方法で検索されます（ソートには、たとえば LC_ALL=C sort "
    "を使います）。この方法は一致する項目を最初のものからファイルの順に報告します。ソ"
    "ートされていないファイルでは項目を見落とすことがあります。小さな辞書は最後まで読まれるので、順"
    "序は問いません。",
};

const Paragraphs kJapaneseAbout = {
    "Mojikoro バージョン {VERSION}。Copyright (C) {RELEASE-YEAR} Mojikoroの開発者。",
    "配布の条件: "
    "Mojikoroはフリーソフトウェアです。フリーソフトウェア財団が公表したGNU一般公衆利用許諾書（GNU "
    "General Public License）のバージョン"
    "3か、（お好みで）それ以降のバージョンの条件のもとで、再配布や改変ができます。許諾書の全文は、D"
    "ebianでは /usr/share/common-licenses/GPL-3 に"
    "、ソースでは LICENSE にあります。",
    "文字化け修復の表は、SKK-JISYO.L（GNU General Public License バージョン2以降）と "
    "EDICT（クリエイティブ・コモンズ 表示-継承 4.0）か"
    "ら数えた事実です。",
    "免責: "
    "Mojikoroは役に立つことを願って配布されますが、いかなる保証もありません。商品性や特定の目的への"
    "適合性の黙示の保証もありません。詳しくはGNU一般公衆利用許諾書をご覧"
    "ください。大切なテキストは控えを取っておいてください。",
    "Mojikoroの新しいバージョンは、このバージョンと同じ場所（ディストリビューションのパッケージや、"
    "プロジェクトのリリースのページ）で公開されます。不具合の報告やご意見は、上のバ"
    "ージョン番号と、何をしてどうなったかの簡単な説明を添えて、プロジェクトの課題トラッカーにお送り"
    "ください。",
};

// The order is the contract with whoever reads the result: the English topics fill the first half,
// and the Japanese ones follow in the same order, so a topic and its translation lie kTopicCount
// apart. With twelve entries and a kTopicCount of 6, kEnglishConverting is at 1 and
// kJapaneseConverting at 7. A new topic needs an entry in each half and a higher kTopicCount.
// Raising the count alone would still compile, but the slots without an initializer would be null,
// and BuildHelpTexts dereferences every slot. Pointers suffice because the lists and their backing
// arrays live as long as the program.
const Paragraphs* const kTopics[2 * kTopicCount] = {
    &kEnglishBasicInfo, &kEnglishConverting, &kEnglishStrings,    &kEnglishOptions,
    &kEnglishLookup,    &kEnglishAbout,      &kJapaneseBasicInfo, &kJapaneseConverting,
    &kJapaneseStrings,  &kJapaneseOptions,   &kJapaneseLookup,    &kJapaneseAbout,
};

// Changes the text in place and replaces every occurrence, not just the first. When the marker is
// absent, the first search gives npos and the text stays as it was, which is the normal case for
// the topics without samples. The marker must not be empty: an empty one matches at every
// position, so the loop would keep inserting and never end. The replacement may have any length,
// shorter or longer than the marker.
void ReplaceMarker(std::string& text, std::string_view marker, const std::string& bytes) {
    // After a replacement the search resumes behind the inserted bytes, not at their start.
    // Inserted bytes are thus never searched for the marker again, and the loop would end even if
    // a sample contained it. For example, a JIS marker found at 100 is replaced by 38 bytes, and
    // the next search begins at 138. If the marker was the last thing in the text, that position
    // equals the new length, which find accepts and answers with npos.
    for (auto at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + bytes.size())) {
        // The length of the text changes here, so any position behind the marker that was noted
        // earlier is stale afterwards. The 12 bytes of the JIS marker become 38, which moves all
        // that follows by 26. The loop is unaffected, because it computes its next position from
        // the start of the match, which does not move.
        text.replace(at, marker.size(), bytes);
    }
}

// The release date as each language writes it: "December 22, 2026", "2026年12月22日".
std::string ReleaseDate(bool japanese) {
    static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
    const std::string day = std::to_string(kReleaseDay);
    const std::string year = std::to_string(kReleaseYear);
    if (japanese) return year + "年" + std::to_string(kReleaseMonth) + "月" + day + "日";
    return std::string(kMonths[kReleaseMonth - 1]) + " " + day + ", " + year;
}

// Calls `each` with every caption written in the text, in order, and gives the text with
// each replaced by what `each` returned.
template <typename Each>
std::string ForEachCaption(std::string_view text, Each&& each) {
    std::string out;
    for (;;) {
        const std::size_t open = text.find(kCaptionOpen);
        const std::size_t close =
            open == std::string_view::npos ? open : text.find(kCaptionClose, open);
        if (close == std::string_view::npos) return out.append(text);
        out.append(text.substr(0, open));
        out += each(text.substr(open + kCaptionOpen.size(), close - open - kCaptionOpen.size()));
        text.remove_prefix(close + kCaptionClose.size());
    }
}

std::string BuildText(const Paragraphs& paragraphs, bool japanese, const CaptionLookup& captions) {
    std::string utf8;
    for (std::string_view paragraph : paragraphs) {
        if (!utf8.empty()) utf8 += "\r\n\r\n";
        utf8 += paragraph;
    }
    utf8 = ForEachCaption(utf8, [&captions](std::string_view english) {
        std::string shown = captions ? captions(english) : std::string();
        return shown.empty() ? std::string(english) : shown;
    });
    ReplaceMarker(utf8, kVersionMarker, std::string(kVersion));
    ReplaceMarker(utf8, kDateMarker, ReleaseDate(japanese));
    ReplaceMarker(utf8, kYearMarker, std::to_string(kReleaseYear));
    std::string text = encoding::Utf8ToCp932(utf8);
    ReplaceMarker(text, kJisMarker, SampleSentenceJis());
    ReplaceMarker(text, kEucMarker, SampleSentenceEuc());
    ReplaceMarker(text, kShiftJisMarker, SampleSentenceShiftJis());
    return text;
}

}  // namespace

// "これが仮名漢字混じりの日本語です" in each code, written out as bytes so that they do not
// depend on the converters that decode them.
std::string SampleSentenceShiftJis() {
    // A hex escape takes in every hex digit that follows it, so a plain letter from a to f or a
    // digit directly behind one would be swallowed. Here each escape is followed by another
    // backslash or by the end of the literal, which stops it. The string is built from a pointer
    // and would end at a zero byte; the sample has none. It comes to 32 bytes, two for each of the
    // 16 characters.
    return "\x82\xb1\x82\xea\x82\xaa\x89\xbc\x96\xbc\x8a\xbf\x8e\x9a\x8d\xac"
           "\x82\xb6\x82\xe8\x82\xcc\x93\xfa\x96\x7b\x8c\xea\x82\xc5\x82\xb7";
}

// The doubled backslash stands for a single byte 5c, the second half of a two-byte character; with
// only one, the compiler would read "\8" as an escape and the pair would be broken. ESC $B
// switches to two-byte characters and ESC (B switches back to ASCII, so text placed after the
// sample is read normally again. Without the closing sequence the rest of the text would be taken
// for kanji. The length is 38 bytes: 32 for the 16 characters and three for each escape sequence.
std::string SampleSentenceJis() { return "\x1b$B$3$l$,2>L>4A;z:.$8$j$NF|K\\8l$G$9\x1b(B"; }

// The EUC form is the JIS form with the high bit set in each byte and without the escape
// sequences. The first pair shows it: "$3" is 24 33 in JIS, and adding 80 to each byte gives a4
// b3. That makes it easy to check the two against each other when the sentence changes. All three
// functions have to be changed together, because the help text says that the JIS and EUC lines
// both turn into the Shift_JIS one.
std::string SampleSentenceEuc() {
    return "\xa4\xb3\xa4\xec\xa4\xac\xb2\xbe\xcc\xbe\xb4\xc1\xbb\xfa\xba\xae"
           "\xa4\xb8\xa4\xea\xa4\xce\xc6\xfc\xcb\xdc\xb8\xec\xa4\xc7\xa4\xb9";
}

std::array<std::string, 2 * kTopicCount> BuildHelpTexts(const CaptionLookup& captions) {
    std::array<std::string, 2 * kTopicCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = BuildText(*kTopics[i], i >= static_cast<std::size_t>(kTopicCount), captions);
    }
    return texts;
}

std::vector<std::string> NamedCaptions() {
    std::vector<std::string> names;
    for (const Paragraphs* topic : kTopics) {
        for (std::string_view paragraph : *topic) {
            ForEachCaption(paragraph, [&names](std::string_view english) {
                if (std::find(names.begin(), names.end(), english) == names.end())
                    names.emplace_back(english);
                return std::string();
            });
        }
    }
    return names;
}

}  // namespace mojikoro::help
