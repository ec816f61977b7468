// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JClip, the main window: the text box Text1, the clipboard timer Timer1 and the menu tree.
// The form's pieces live in one file per menu or concern:
//   jclip.cpp            the form, its menus, every command's connection, window events, size
//   jclip_watch.cpp      the clipboard watch, display, history, Add ESCs
//   jclip_edit.cpp       the Edit menu and the clicks in Text1
//   jclip_stored.cpp     the Stored menu and the dialog Editstr
//   jclip_options.cpp    Other... (frmOptions) and the hotkey's typed characters
//   jclip_placement.cpp  Position, Always on top, Grow/Shrink
//   jclip_lookup.cpp     the Lookup menu and the Dictionaries dialog
//   jclip_help.cpp       the Help menu and Japanese help
//   jclip_startup.cpp    start-up, the settings file, Quit and the end of the program

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/cp932.h"
#include "encoding/encoding.h"
#include "help/help_state.h"
#include "lookup/dialogs/dialog_context.h"
#include "lookup/dict_slots.h"
#include "lookup/lookup_state.h"
#include "mainwin/clipboard_watch.h"
#include "mainwin/control_array.h"
#include "mainwin/grow_state.h"
#include "mainwin/jclip_links.h"
#include "mainwin/main_state.h"
#include "mainwin/placement.h"
#include "mainwin/settings_file.h"
#include "mainwin/stored_strings.h"
#include "platform/services.h"
#include "platform/settings.h"

class QAction;
class QMenu;
class QMenuBar;
class QTimer;

namespace mojikoro::help {
class JCInfo;
}
namespace mojikoro::lookup {
class ManageDict;
class ProgramLauncher;
}  // namespace mojikoro::lookup
namespace mojikoro::options {
class frmOptions;
class HotkeyCharFilter;
class HotkeyLibrary;
}  // namespace mojikoro::options

namespace mojikoro::mainwin {

class Editstr;

class JClip final : public QMainWindow {
    Q_OBJECT
  public:
    struct Services {
        platform::ClipboardService& clipboard;
        platform::MessageService& messages;
        platform::BeepService& beeper;
        platform::KeyStateService& keys;
        platform::InputMethodService& ime;
    };

    // The window as designed; nothing is read or shown until Load. The state, settings and
    // services must outlive the window.
    JClip(MainState& state, lookup::LookupState& lookup, platform::SettingsAccess& settings,
          Services services, QWidget* parent = nullptr);
    ~JClip() override;

    // Start-up, in order: default files, the Help menu to the right, stored strings,
    // preferences and dictionary keys applied, dictionary slots, one pass of pending events,
    // the hidden windows, and last the clipboard timer.
    void Load();
    // The end from outside (window manager, SIGTERM, session end): a minimized window is
    // restored first so its real size is saved, then SavePreferences, then the program ends.
    // Runs once; the Quit command is its second half (QuitCommand).
    void Unload();
    bool EndedForTest() const { return ended_; }

    // The clipboard watch: one tick of Timer1. Timer1 runs only while the watch has something
    // pending: a clipboard change starts it (and is handled at once when it rested), and a
    // tick that finds nothing new stops it, so an unchanged clipboard costs no wake-ups.
    void CheckClipboard();
    void ShowCaption(std::string_view caption);
    // The plain caption "Mojikoro", set by the commands that put other text into the window.
    void ShowDesignCaption();
    // Text1's text, Shift_JIS bytes in and out (line ends read back as CR LF).
    void ShowText(std::string_view text);
    std::string Text1Text() const;
    void AddToHistory(std::string_view text);
    void PutClipboardText(std::string_view text,
                          platform::ClipboardCharset charset = platform::ClipboardCharset::None);
    void SavePreferences();
    // Writes the check marks the user changed since the last save of them.
    void SaveCheckMarks();
    // A menu caption as the window shows it (translated, without its access key), for its
    // English caption without the key; empty when the window has no such caption. The help
    // names the menus by it.
    std::string ShownCaption(std::string_view english);

    // The typed characters 9 and 14 that the hotkey library delivers to Text1 run Input and
    // Nyuuryoku, as their shortcuts do (jclip_options.cpp).
    void Text1Character(int character);
    // A press of the hotkey bound through the desktop's portal (0, 9 or 14).
    void PortalHotkeyPressed(int character);

    // `LookupPhrase` on Text1 through the lookup engine (jclip_lookup.cpp), which searches
    // on a thread of its own while this one goes on with the window's events. While it
    // runs, clipboard ticks leave the clipboard for the tick after it, and a second lookup
    // is refused. Tests may put their own routine in its place.
    void LookupPhrase();
    void SetLookupCommandForTest(std::function<void()> command) {
        lookupCommand_ = std::move(command);
    }
    // The Lookup phrase command of the menu: the routine and the steps around it.
    void LookupPhraseCommand();
    bool LookupRunningForTest() const { return lookupRunning_; }

    // The Other Options dialog's answers (hotkey, AutoGrow); start-up links the dialog it
    // loads, a test may link its own. Not owned.
    void SetOptionsLinkForTest(OptionsLink* link) { options_ = link ? link : &noOptions_; }
    // The hotkey library the Other Options dialog registers through; start-up opens
    // libmojidll.so (at the first call) unless a test gave its own before Load.
    void SetHotkeyLibraryForTest(std::unique_ptr<options::HotkeyLibrary> library);

    // The corner command (click of Windpost(n)): checks item n alone and moves the window
    // into that corner.
    void CornerCommand(int corner);

    // The window's outer size in twips as the program keeps it: the values read from the
    // settings until the user resizes the window, so an unchanged size is saved as read.
    TwipSize OuterTwips() const { return outerTwips_; }
    // The outer size as the window has it now, frame included (once the window manager has
    // framed it).
    TwipSize ShownOuterTwips() const;
    void SetOuterWidthTwips(int width);
    void SetOuterHeightTwips(int height);
    TwipSize ScreenTwips() const;
    void MoveToTwips(TwipPoint topLeft);

    std::string IniPath() const;

    // Controls and menu items, named as the program's design names them (also their Qt
    // objectNames; members of a control array are named "Rt(1)" and so on).
    QPlainTextEdit* Text1 = nullptr;
    QTimer* Timer1 = nullptr;

    QMenu* Send = nullptr;
    QAction* JISsend = nullptr;
    QAction* EUCsend = nullptr;
    QAction* Mailsend = nullptr;
    QAction* Copytext = nullptr;
    QAction* Restext = nullptr;
    ControlArray<QAction, 5> Rt;
    QAction* Divline = nullptr;
    QAction* Clrtext = nullptr;
    QAction* ClrtextJ = nullptr;

    QMenu* Storstrings = nullptr;
    QAction* Editstorstr = nullptr;
    QAction* Addstorstr = nullptr;
    QAction* Dummy3 = nullptr;
    ControlArray<QAction, kStoredStringCount> Storedstr;

    QMenu* Options = nullptr;
    QAction* ESCadd = nullptr;
    QAction* Mailheaders = nullptr;
    QAction* Repairmojibake = nullptr;
    QAction* Ontop = nullptr;
    QAction* Autolookup = nullptr;
    QAction* Ignorelarge = nullptr;
    QAction* Watchselection = nullptr;
    QAction* JHelp = nullptr;
    QMenu* Windpos = nullptr;
    ControlArray<QAction, 4> Windpost;
    QAction* mnuOther = nullptr;
    QAction* Startlogin = nullptr;

    QMenu* Dictionary = nullptr;
    QAction* Copy2list = nullptr;
    QAction* Manage = nullptr;
    QAction* Lookup = nullptr;
    QAction* Dummy5 = nullptr;
    QAction* Wordlist = nullptr;
    ControlArray<QAction, lookup::kDictionarySlotCount> Extdict;

    QAction* Growshrink = nullptr;

    QMenu* Info = nullptr;
    QAction* Basicinfo = nullptr;
    QAction* Convjpn = nullptr;
    QAction* Stringhnd = nullptr;
    QAction* Optionhlp = nullptr;
    QAction* Dicthelp = nullptr;
    QAction* About = nullptr;
    QAction* Dummy4 = nullptr;
    QAction* Quit = nullptr;

    // The bar that holds the Help menu at the right end after start-up.
    QMenuBar* RightMenuBar = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createActions();
    void createMenus();
    void connectCommands();
    QAction* newAction(const char* name, const char* caption, QObject* parent);
    QAction* newSeparator(const char* name, QMenu* menu);

    // Start-up steps (jclip_startup.cpp).
    void PlaceHelpMenuRight();
    void ApplyPreferences(const Preferences& prefs);
    Preferences CurrentPreferences() const;
    void ApplyOuterSize();
    // The window manager's frame is known only once the window is shown: when it differs
    // from the one the outer size was last applied with, the size and corner are applied
    // again so the outer frame, not the client area, fills the corner.
    void FollowFrameChange();
    QSize FrameExtra() const;
    // The screen's work area (without the desktop's panels), where corners and growing fit.
    QRect PlacementArea() const;

    // Start-up's calls into the parts built on top of the main window (the word list, the
    // stored strings, which SavePreferences also saves, the dictionary slots, the help window
    // and the Other Options dialog), each in the file of its menu.
    void CreateDefaultWordList();
    void LoadStoredStrings();
    void SaveStoredStrings();
    void LoadDictionarySlots();
    void LoadHelpWindow();
    void LoadOptionsDialog();

    // Placement and growing (jclip_placement.cpp): the topmost and not-topmost calls, the
    // Always on top toggle, the grow state mirrored onto Growshrink.
    void MakeTopmost();
    void MakeNotTopmost();
    // After a command: an Always on top window is made topmost again.
    void ReassertTopmost();
    void ToggleOntop();
    void UpdateGrowState();
    void GrowShrinkCommand();
    void MirrorGrowState();
    std::unique_ptr<GrowTarget> Frame();

    // The Edit menu and the clicks in Text1 (jclip_edit.cpp).
    // The copy commands' common end: the text onto the clipboard, a beep, topmost again.
    void CopyOut(std::string_view text, platform::ClipboardCharset charset);
    // After a copy as JIS, EUC or mail header: one message of what was written as "?" or in
    // another form (half-width katakana, NEC and IBM extensions), when anything was; the
    // command's message (kCopiedAsJis ...) takes the report as its argument.
    void TellWhatWasWritten(std::string_view commandMessage, const encoding::EncodeReport& report,
                            bool jis);
    // The window's text as a JIS or EUC copy: Copy as JIS and Copy as EUC.
    void CopyEncoded(bool jis);
    void CopyAsJis();
    void CopyAsEuc();
    // The window's text as an ISO-2022-JP encoded header value, folded to follow "Subject: ",
    // by the rule of Copy as JIS (what ISO-2022-JP lacks "?", told in a message).
    void CopyAsMailHeader();
    void CopyWindow();
    void RestoreHistoryEntry(int n);
    void InputCommand();
    void NyuuryokuCommand();
    void Text1Click();
    void Text1DblClick();
    // Text1's design font, "System" 9.75 points (a Japanese-capable family here).
    void SetText1SystemFont();

    // Quit: SavePreferences, then EndProgram, once.
    void QuitCommand();
    // Closes every window of the program and leaves the event loop.
    void EndProgram();
    // The Help menu (jclip_help.cpp): topic 1..6 in the language JHelp chose.
    void ShowHelpTopic(int topic);
    void ToggleJapaneseHelp(bool japanese);

    // Other... shows the dialog loaded at start-up (jclip_options.cpp).
    void OtherOptionsCommand();
    // Start at login (jclip_autostart.cpp): the check mark is whether the desktop's autostart
    // entry is there; checking writes it, unchecking removes it.
    void ShowAutostartState();
    void ToggleStartAtLogin(bool on);

    // The Lookup menu (jclip_lookup.cpp): the engine's lookup applied to the window; Add to
    // word list; the Dictionaries dialog.
    void LookupWithEngine();
    void AddToWordListCommand();
    void ManageDictionariesCommand();
    // What the lookup dialogs and the slot loading get from the window.
    lookup::DialogContext DictionaryContext();
    void ApplyLookupMenu(const lookup::LookupMenu& menu);

    // The Stored menu (jclip_stored.cpp).
    std::string StoredStringsPath() const;
    void ApplyStoredMenu(const StoredMenu& menu);
    void AddStoredStringCommand();
    void RestoreStoredStringCommand(int n);
    void EditStoredStringsCommand();

    // Runs a tick now when the watch has rested, else leaves it to the running Timer1.
    void WakeWatch();
    // Add ESCs, Decode mail headers and Repair mojibake (jclip_watch.cpp) change what an
    // arrival becomes: the current clipboard text is taken again at once, under the new
    // check mark.
    void RetakeClipboardText();
    void Timer1Tick();

    MainState& state_;
    lookup::LookupState& lookup_;
    platform::SettingsAccess& settings_;
    Services services_;
    ClipboardWatch watch_;
    OptionsLink noOptions_;
    OptionsLink* options_ = &noOptions_;
    std::function<void()> lookupCommand_;
    bool lookupRunning_ = false;
    // The revision of Text1's document after the last arrival (and its auto lookup).
    int arrivalRevision_ = -1;
    // Japanese help was set by the user (now or in an earlier run), so it is saved.
    bool japaneseHelpChosen_ = false;
    bool ended_ = false;
    bool watchEnabled_ = false;  // from the end of start-up on
    bool shown_ = false;

    std::unique_ptr<options::HotkeyLibrary> hotkeyLibrary_;
    options::frmOptions* frmOptions_ = nullptr;
    std::unique_ptr<OptionsLink> optionsLink_;
    std::unique_ptr<options::HotkeyCharFilter> hotkeyChars_;
    std::unique_ptr<lookup::ProgramLauncher> launcher_;
    QPointer<lookup::ManageDict> manageDict_;
    help::HelpState helpState_;
    help::JCInfo* jcinfo_ = nullptr;
    StoredMenu storedMenu_ = StoredMenuAtDesign();
    // The stored strings file lacks what the last save of it could not write: the next Add
    // writes the whole list.
    bool storedFileBehind_ = false;
    // The check marks as the settings file holds them (read at start-up or saved since).
    Preferences savedMarks_;
    GrowState grow_;
    Editstr* editstr_ = nullptr;

    TwipSize outerTwips_{};
    QSize appliedFrameExtra_;                 // the frame's size when outerTwips_ was last applied
    std::vector<QSize> expectedClientSizes_;  // asked for from outerTwips_, not yet reported
};

}  // namespace mojikoro::mainwin
