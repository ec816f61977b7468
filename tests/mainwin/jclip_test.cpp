// SPDX-License-Identifier: GPL-3.0-or-later
// The real JClip form on the offscreen platform, with fake desktop services and its own
// temporary program directory per test.

#include "mainwin/jclip.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFontInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "encoding/encoding.h"
#include "help/jcinfo.h"
#include "lookup/dialogs/manage_dict.h"
#include "mainwin/settings_file.h"
#include "options/frm_options.h"
#include "options/hotkey_library.h"
#include "platform/atomic_file.h"
#include "platform/profile_file.h"
#include "platform/qt/twips.h"
#include "tests/doubles/fake_services.h"

namespace mojikoro::mainwin {
namespace {

class JClipTest : public ::testing::Test {
  protected:
    JClipTest() {
        state.ProgramDir = dir.path().toStdString() + "/";
        MakeWindow();
    }
    void MakeWindow() {
        window.reset();
        state = MainState{};
        state.ProgramDir = dir.path().toStdString() + "/";
        window = std::make_unique<JClip>(state, lookup, settings,
                                         JClip::Services{clipboard, messages, beeper, keys, ime});
    }
    std::string Ini() const { return state.ProgramDir + "MOJIKORO.INI"; }
    std::string IniText() const { return platform::ReadWholeFile(Ini()).value_or("<none>"); }
    std::string IniValue(const char* section, const char* key) const {
        return platform::ReadProfileString(Ini(), section, key, "<missing>", 255);
    }
    QAction* Item(const char* name) const {
        auto* action = window->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    std::string Title() const { return window->windowTitle().toStdString(); }
    // The windows start-up loads hidden, found as the other tests find widgets.
    help::JCInfo* HelpWindow() const {
        return window->findChild<help::JCInfo*>(QStringLiteral("JCInfo"));
    }
    options::frmOptions* OptionsDialog() const {
        return window->findChild<options::frmOptions*>(QStringLiteral("frmOptions"));
    }
    // Start-up, then the window shown, active and typing into Text1, for key tests.
    void LoadShownWithTheFocusInText1() {
        window->Load();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->Text1->setFocus();
    }
    // One tick of Timer1.
    void Tick() { window->CheckClipboard(); }
    void Copy(const std::string& text) {
        clipboard.Set(text);
        Tick();
    }

    QTemporaryDir dir;
    testing::FakeClipboard clipboard;
    testing::FakeMessages messages;
    testing::FakeBeeper beeper;
    testing::FakeKeyState keys;
    testing::FakeInputMethod ime;
    platform::SettingsAccess settings{messages.GuardReporter()};
    MainState state;
    lookup::LookupState lookup;
    std::unique_ptr<JClip> window;
};

// Expected look of one menu action straight after construction. The shortcut is in Qt's portable
// text form, and an empty string means the action has none.
struct ItemCase {
    const char* name;
    const char* caption;
    const char* shortcut;
    bool visible;
    bool checked;
};

TEST_F(JClipTest, MenuTreeAsCreated) {
    const std::vector<ItemCase> items = {
        {"JISsend", "Copy as &JIS", "Ctrl+J", true, false},
        {"EUCsend", "Copy as &EUC", "Ctrl+E", true, false},
        {"Mailsend", "Copy as mail &header", "", true, false},
        {"Copytext", "&Copy window", "Ctrl+W", true, false},
        {"Rt(1)", "1", "", true, false},
        {"Rt(5)", "5", "", true, false},
        {"Clrtext", "&Input", "Ctrl+I", true, false},
        {"ClrtextJ", "Nyuuryoku", "Ctrl+N", true, false},
        {"Editstorstr", "&Edit...", "", true, false},
        {"Addstorstr", "&Add", "", true, false},
        {"Storedstr(1)", "&1", "", false, false},
        {"Storedstr(9)", "&9", "", false, false},
        {"ESCadd", "&Add ESCs", "", true, false},
        {"Mailheaders", "Decode &mail headers", "", true, true},
        {"Repairmojibake", "&Repair mojibake", "", true, true},
        {"Ontop", "Always on &top", "", true, false},
        {"Autolookup", "Auto &lookup", "", true, false},
        {"Ignorelarge", "&Ignore large strings", "", true, true},
        {"Watchselection", "&Watch the selection too", "", true, false},
        {"JHelp", "&Japanese help", "", true, false},
        {"Windpos", "&Position", "", true, false},
        {"Windpost(1)", "&Bottom right", "", true, false},
        {"Windpost(2)", "Top &right", "", true, false},
        {"Windpost(3)", "Bottom &left", "", true, false},
        {"Windpost(4)", "&Top left", "", true, false},
        {"mnuOther", "&Other...", "", true, false},
        {"Startlogin", "&Start at login", "", true, false},
        {"Copy2list", "&Add to word list", "Ctrl+A", true, false},
        {"Manage", "&Manage dictionaries...", "", true, false},
        {"Lookup", "&Lookup phrase", "Ctrl+L", true, false},
        {"Wordlist", "&Word list", "", true, true},
        {"Extdict(1)", "&1", "", false, false},
        {"Extdict(9)", "&9", "", false, false},
        {"Growshrink", "&Grow", "", false, false},
        {"Basicinfo", "&Basic info", "F1", true, false},
        {"Convjpn", "&Converting Japanese", "", true, false},
        {"Stringhnd", "&String handling", "", true, false},
        {"Optionhlp", "&Options menu", "", true, false},
        {"Dicthelp", "&Lookup menu", "", true, false},
        {"About", "&About", "", true, false},
        {"Quit", "&Quit", "", true, false},
        {"Dummy3", "", "", false, false},
        {"Dummy5", "", "", true, false},
    };
    for (const auto& c : items) {
        QAction* a = Item(c.name);
        if (a == nullptr) continue;
        EXPECT_EQ(a->text().toStdString(), c.caption) << c.name;
        EXPECT_EQ(a->shortcut().toString().toStdString(), c.shortcut) << c.name;
        EXPECT_EQ(a->isVisible(), c.visible) << c.name;
        EXPECT_EQ(a->isChecked(), c.checked) << c.name;
    }
    EXPECT_EQ(Title(), "Mojikoro");
    EXPECT_EQ(window->Timer1->interval(), 100);
    EXPECT_FALSE(window->Timer1->isActive());  // no tick before start-up
    EXPECT_EQ(window->Text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(window->Text1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // "System" is a Japanese-capable family; the window's font is bold, Text1's is not.
    EXPECT_TRUE(QFontInfo(window->Text1->font()).family().contains(QStringLiteral("CJK")))
        << QFontInfo(window->Text1->font()).family().toStdString();
    EXPECT_FALSE(window->Text1->font().bold());
    EXPECT_TRUE(window->font().bold());
    EXPECT_DOUBLE_EQ(window->Text1->font().pointSizeF(), 9.75);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

// Help starts as an ordinary last entry of the menu bar. Load moves it into a second menu bar,
// RightMenuBar, set as the corner widget of the first, and the geometry checks then prove that it
// sits at the right edge.
TEST_F(JClipTest, MenuBarOrderAndHelpAtTheRightEndAfterStartUp) {
    std::vector<std::string> top;
    // The list of actions includes hidden ones, which is why "&Grow" is expected here although
    // that item is not visible yet.
    for (QAction* a : window->menuBar()->actions()) top.push_back(a->text().toStdString());
    EXPECT_EQ(top, (std::vector<std::string>{"&Edit", "&Stored", "&Options", "&Lookup", "&Grow",
                                             "&Help"}));
    // The Stored menu right after creation shows only Edit... and Add.
    int visibleStored = 0;
    for (QAction* a : window->Storstrings->actions()) visibleStored += a->isVisible() ? 1 : 0;
    EXPECT_EQ(visibleStored, 2);

    window->Load();
    window->show();
    // Item rectangles mean something only after the menu bar has been laid out, so the test waits
    // for the window to be on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_NE(window->RightMenuBar, nullptr);
    EXPECT_EQ(window->menuBar()->cornerWidget(Qt::TopRightCorner), window->RightMenuBar);
    ASSERT_EQ(window->RightMenuBar->actions().size(), 1);
    EXPECT_EQ(window->RightMenuBar->actions().front(), window->Info->menuAction());
    // Help is the rightmost item: its right edge is the menu bar's, everything else is left of it.
    const QRect help = window->RightMenuBar->actionGeometry(window->Info->menuAction());
    // The corner bar has its own coordinate system, so its rectangle is mapped to the window
    // before it is compared with items of the main bar.
    const int helpLeft = window->RightMenuBar->mapTo(window.get(), help.topLeft()).x();
    EXPECT_GE(window->RightMenuBar->mapTo(window.get(), help.topRight()).x(),
              window->menuBar()->width() - 12);
    for (QAction* a : window->menuBar()->actions()) {
        if (!a->isVisible()) continue;
        EXPECT_LT(window->menuBar()->actionGeometry(a).right(), helpLeft)
            << a->text().toStdString();
    }
}

// Start at login writes and removes the desktop's autostart entry under XDG_CONFIG_HOME; its
// check mark shows whether the entry is there, also after a failure.
TEST_F(JClipTest, StartAtLoginWritesAndRemovesTheAutostartEntry) {
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const std::string entry = config.path().toStdString() + "/autostart/mojikoro.desktop";

    std::filesystem::create_directories(config.path().toStdString() + "/autostart");
    ASSERT_TRUE(platform::WriteFileAtomically(entry, "[Desktop Entry]\nExec=mojikoro\n"));
    window->Load();
    EXPECT_TRUE(Item("Startlogin")->isChecked());  // an entry already there is shown
    Item("Startlogin")->trigger();
    EXPECT_FALSE(Item("Startlogin")->isChecked());
    EXPECT_FALSE(platform::FileExists(entry));
    Item("Startlogin")->trigger();
    EXPECT_TRUE(Item("Startlogin")->isChecked());
    const std::string text = platform::ReadWholeFile(entry).value_or("");
    EXPECT_NE(text.find(" --dir " + state.ProgramDir + "\n"), std::string::npos) << text;
    EXPECT_TRUE(messages.shown.empty());

    // A file where the autostart directory belongs: told, and the mark stays off.
    Item("Startlogin")->trigger();
    ASSERT_TRUE(platform::WriteFileAtomically(config.path().toStdString() + "/autostart.tmp", ""));
    std::filesystem::remove_all(config.path().toStdString() + "/autostart");
    std::filesystem::rename(config.path().toStdString() + "/autostart.tmp",
                            config.path().toStdString() + "/autostart");
    Item("Startlogin")->trigger();
    EXPECT_FALSE(Item("Startlogin")->isChecked());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("start at login"), std::string::npos)
        << messages.shown[0].text;

    if (wasSet) {
        qputenv("XDG_CONFIG_HOME", saved);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
}

// A QPlainTextEdit has key bindings of its own, such as Ctrl+A for select all, and would consume
// those keys before the menu saw them. The keys are therefore sent to Text1 itself, and each must
// trigger its action exactly once.
TEST_F(JClipTest, CtrlShortcutsRunTheMenuCommandsNotTheTextBoxBindings) {
    LoadShownWithTheFocusInText1();
    // A fatal failure inside the helper does not end this test, and key presses into an inactive
    // window would only add misleading failures.
    if (HasFatalFailure()) return;
    window->Text1->setPlainText(QStringLiteral("some text"));
    struct KeyCase {
        Qt::Key key;
        const char* item;
    };
    const auto press = [this](const KeyCase& c) {
        // A new spy for each press, so a count of 1 belongs to this key alone: 0 means the text
        // box kept the key, 2 that it ran the command twice.
        QSignalSpy spy(Item(c.item), &QAction::triggered);
        QTest::keyClick(window->Text1, c.key, Qt::ControlModifier);
        EXPECT_EQ(spy.count(), 1) << c.item;
    };
    for (const KeyCase& c : {KeyCase{Qt::Key_A, "Copy2list"}, KeyCase{Qt::Key_W, "Copytext"},
                             KeyCase{Qt::Key_J, "JISsend"}, KeyCase{Qt::Key_E, "EUCsend"}}) {
        press(c);
    }
    // Ctrl+A did not select the text, and no key reached the box as typing.
    EXPECT_FALSE(window->Text1->textCursor().hasSelection());
    EXPECT_EQ(window->Text1->toPlainText(), QStringLiteral("some text"));
    press({Qt::Key_L, "Lookup"});  // finds what Ctrl+A added to the word list
    // "WL: " marks a hit from the word list. The hit exists only because Ctrl+A was pressed
    // earlier in this test, so the order of the presses matters.
    EXPECT_EQ(window->Text1->toPlainText(), QStringLiteral("WL: some text\n"));
    // Ctrl+I and Ctrl+N clear the window.
    press({Qt::Key_I, "Clrtext"});
    EXPECT_EQ(window->Text1->toPlainText(), QString());
    window->Text1->setPlainText(QStringLiteral("more"));
    press({Qt::Key_N, "ClrtextJ"});
    EXPECT_EQ(window->Text1->toPlainText(), QString());
}

// The program directory is empty, so Load has to create both the settings file and the word list
// and then come up with the values of the file it has just written.
TEST_F(JClipTest, FirstStartWritesTheDefaultFilesAndOpensAsTheySay) {
    window->Load();
    EXPECT_EQ(IniText(), DefaultSettingsText());
    EXPECT_EQ(platform::ReadWholeFile(state.ProgramDir + "MOJIKORO.LST").value_or(""),
              "Mojikoro Word List:\r\n");
    EXPECT_EQ(window->OuterTwips(), (TwipSize{4800, 1400}));
    EXPECT_TRUE(Item("Windpost(1)")->isChecked());
    EXPECT_FALSE(Item("Windpost(2)")->isChecked());
    EXPECT_FALSE(Item("ESCadd")->isChecked());
    EXPECT_FALSE(Item("Ontop")->isChecked());
    EXPECT_TRUE(Item("Wordlist")->isChecked());
    EXPECT_TRUE(window->Timer1->isActive());
    // Missing files at a first start are normal and must not produce a message.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(JClipTest, StartUpAppliesTheRulesOfEachKey) {
    ASSERT_TRUE(platform::WriteFileAtomically(
        Ini(),
        "[Preferences]\r\nWindow height= 2000\r\nAdd ESC chars=false\r\nAlways on top=True\r\n"
        "Window position=top left\r\nAuto lookup=true\r\n[Dictionaries]\r\nWord list=TRUE\r\n"
        "Word list name=GONE.LST\r\nDictionary2=True\r\n"));
    window->Load();
    EXPECT_TRUE(Item("ESCadd")->isChecked());
    EXPECT_TRUE(Item("Ontop")->isChecked());
    EXPECT_FALSE(Item("Autolookup")->isChecked());
    EXPECT_FALSE(Item("Wordlist")->isChecked());
    EXPECT_TRUE(Item("Extdict(2)")->isChecked());
    // The watch works under the check mark read.
    Copy("$B$\"(J");
    EXPECT_EQ(Title(), "Mojikoro  <<JIS>>");
    EXPECT_FALSE(Item("Extdict(1)")->isChecked());
    EXPECT_TRUE(Item("Windpost(4)")->isChecked());
    EXPECT_EQ(window->OuterTwips(), (TwipSize{6240, 2000}));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Could not find word list file GONE.LST");
    EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(lookup.WordListName, "MOJIKORO.LST");
    // The window sits in the top-left corner.
    EXPECT_EQ(window->frameGeometry().topLeft(), window->screen()->availableGeometry().topLeft());
}

// One clipboard text with the title and window text it must lead to. The first and last fields are
// raw bytes; the shown text is Shift_JIS, whatever encoding arrived.
struct ArrivalCase {
    std::string clip;
    std::string caption;
    std::string shown;
};

// The title names the encoding that was recognised. The escape sequence tells the JIS forms apart:
// ESC $ B gives JIS, ESC $ @ gives Old JIS, and both in one text give Multiple.
TEST_F(JClipTest, ArrivalsCaptionShowAndFillTheHistory) {
    window->Load();
    // The same kana runs through several rows: its JIS bytes are 24 22, written $" below; EUC sets
    // the high bit of both and gives A4 A2; Shift_JIS has 82 A0, which is what the window must
    // show in each case.
    const std::vector<ArrivalCase> cases = {
        {"\x1b$B$\"$$\x1b(B", "Mojikoro  <<JIS>>", "\x82\xa0\x82\xa2"},
        {"\x1b$@$\"\x1b(J", "Mojikoro  <<Old JIS>>", "\x82\xa0"},
        {"\x1b$B$\"\x1b(B\x1b$@$$\x1b(B", "Mojikoro  <<Multiple>>", "\x82\xa0\x82\xa2"},
        {"\xa4\xa2\xa4\xa4\xa4\xa6", "Mojikoro  <<EUC>>", "\x82\xa0\x82\xa2\x82\xa4"},
        {"\x93\xfa\x96\x7b", "Mojikoro  <<Shift-JIS>>", "\x93\xfa\x96\x7b"},
        {"plain ascii", "Mojikoro", "plain ascii"},
    };
    for (const auto& c : cases) {
        Copy(c.clip);
        EXPECT_EQ(Title(), c.caption);
        EXPECT_EQ(window->Text1Text(), c.shown) << c.caption;
    }
    // The newest arrival is entry 1, so after six arrivals the ASCII text is first, the Shift-JIS
    // one second and the EUC one third. A label is "&", the number, two blanks and the text.
    EXPECT_EQ(Item("Rt(1)")->text().toStdString(), "&1  plain ascii");
    EXPECT_EQ(window->Text1->toPlainText(), QStringLiteral("plain ascii"));
    // Japanese reaches the widget as Unicode: the EUC entry (now 3rd) is あいう.
    Copy("\xa4\xa2\xa4\xa4\xa4\xa6");  // equal to entry 3: the history stays as it was
    EXPECT_EQ(Item("Rt(3)")->text(), QString::fromUtf8("&3  \xe3\x81\x82\xe3\x81\x84\xe3\x81\x86"));
    EXPECT_EQ(Item("Rt(1)")->text().toStdString(), "&1  plain ascii");
}

// Mojibake arrives as Unicode; the window shows the Japanese and names what it undid, and
// the text goes on as any arrival (history). EUC that another program read as CP932 is
// mojibake too; a clean text is shown with every letter and copied back as it came.
TEST_F(JClipTest, MojibakeArrivesRepairedWithItsCaption) {
    window->Load();
    const std::string japanese = "これは本当です";
    clipboard.SetUnicode("‚±‚ê‚Í–{“–‚Å‚·");
    Tick();
    EXPECT_EQ(Title(), "Mojikoro  <<Repaired: Shift-JIS read as Windows-1252>>");
    EXPECT_EQ(window->Text1->toPlainText().toStdString(), japanese);
    EXPECT_EQ(Item("Rt(1)")->text().toStdString(), "&1  " + japanese);
    clipboard.SetUnicode(encoding::Cp932ToUtf8("\xa4\xb3\xa4\xec\xa4\xcf"));  // これは in EUC
    Tick();
    EXPECT_EQ(Title(), "Mojikoro  <<Repaired: EUC-JP read as Shift-JIS>>");
    EXPECT_EQ(window->Text1->toPlainText().toStdString(), "これは");
    clipboard.SetUnicode("Müller様, café 😀");
    Tick();
    EXPECT_EQ(Title(), "Mojikoro  <<UTF-8>>");
    EXPECT_EQ(window->Text1->toPlainText().toStdString(), "Müller様, café 😀");
    // Twenty bytes: the emoji, carried in five, is left whole to the "...".
    EXPECT_EQ(Item("Rt(1)")->text().toStdString(), "&1  Müller様, café ...");
    Item("Copytext")->trigger();
    EXPECT_EQ(encoding::Cp932ToUtf8(clipboard.current.text, encoding::Unheld::Carried),
              "Müller様, café 😀");
}

// Off, the text crosses as the code page shows it; the toggle takes the clipboard again, and
// the setting is saved by the first save (the default file has no such key) and read back.
// Off at first; the clipboard is told when it changes and at start-up, and the mark is saved
// when the user changes it (only the exact word True turns it on).
TEST_F(JClipTest, WatchTheSelectionTooIsToldToTheClipboardAndSaved) {
    window->Load();
    EXPECT_FALSE(Item("Watchselection")->isChecked());
    EXPECT_FALSE(clipboard.watchingSelection);
    EXPECT_EQ(IniValue("Preferences", "Watch selection"), "<missing>");
    Item("Watchselection")->trigger();
    EXPECT_TRUE(clipboard.watchingSelection);
    EXPECT_EQ(IniValue("Preferences", "Watch selection"), "True");
    struct StartCase {
        const char* value;
        bool on;
    };
    for (const StartCase& c : {StartCase{"True", true}, StartCase{"true", false}}) {
        ASSERT_TRUE(platform::WriteProfileString(Ini(), "Preferences", "Watch selection", c.value));
        clipboard.watchingSelection = !c.on;
        MakeWindow();
        window->Load();
        EXPECT_EQ(Item("Watchselection")->isChecked(), c.on) << c.value;
        EXPECT_EQ(clipboard.watchingSelection, c.on) << c.value;
    }
}

TEST_F(JClipTest, RepairMojibakeToggleRetakesAndIsSaved) {
    window->Load();
    EXPECT_EQ(IniValue("Preferences", "Repair mojibake"), "<missing>");
    clipboard.SetUnicode("ã\u0081“ã‚Œã\u0081¯");
    Tick();
    EXPECT_EQ(Title(), "Mojikoro  <<Repaired: UTF-8 read as Windows-1252>>");
    Item("Repairmojibake")->trigger();
    Tick();
    EXPECT_EQ(Title(), "Mojikoro  <<UTF-8>>");  // the mojibake as it came
    Item("Quit")->trigger();
    EXPECT_EQ(IniValue("Preferences", "Repair mojibake"), "False");
    MakeWindow();
    window->Load();
    EXPECT_FALSE(Item("Repairmojibake")->isChecked());
}

// A run that never gets to its final save (the X server gone) keeps what the user checked.
TEST_F(JClipTest, CheckMarksAreSavedWhenTheyChange) {
    struct Case {
        const char* item;
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"ESCadd", "Preferences", "Add ESC chars", "True"},
        {"Mailheaders", "Preferences", "Decode mail headers", "False"},
        {"Repairmojibake", "Preferences", "Repair mojibake", "False"},
        {"Ontop", "Preferences", "Always on top", "True"},
        {"Autolookup", "Preferences", "Auto lookup", "True"},
        {"Windpost(4)", "Preferences", "Window position", "top left"},
        {"Wordlist", "Dictionaries", "Word list", "False"},
    };
    window->Load();
    const std::string height = IniValue("Preferences", "Window height");
    for (const Case& c : cases) {
        Item(c.item)->trigger();
        EXPECT_EQ(IniValue(c.section, c.key), c.value) << c.item;
    }
    EXPECT_EQ(IniValue("Preferences", "Window height"), height);
}

// Ticks come often, so an unchanged clipboard must cost nothing: the watch has to know that
// nothing changed without reading the text, which the fake's read counter shows.
TEST_F(JClipTest, IdleTicksDoNotTouchTheClipboard) {
    clipboard.Set("x");
    window->Load();
    Tick();
    // Taken after the first tick, which had to read "x"; only reads beyond this one would be a
    // fault of the idle ticks.
    const int reads = clipboard.reads;
    for (int i = 0; i < 50; ++i) Tick();
    EXPECT_EQ(clipboard.reads, reads);
}

// Timer1 runs only while a change waits: it stops at a tick that finds nothing new, and a
// change that finds it stopped is handled at once. Changes while it runs wait for its tick,
// where only the newest counts, as with a clipboard looked at ten times a second.
TEST_F(JClipTest, TheWatchRestsUntilTheClipboardChanges) {
    window->Load();
    // Lets the event loop run the real timer until it stops by itself, and tells whether it did.
    // The limit of 100 waits of 20 ms, about two seconds, turns a timer that never rests into a
    // failed test instead of a hang.
    const auto rested = [this] {
        for (int i = 0; i < 100 && window->Timer1->isActive(); ++i) QTest::qWait(20);
        return !window->Timer1->isActive();
    };
    ASSERT_TRUE(rested());
    clipboard.Set("a");
    EXPECT_EQ(window->Text1Text(), "a");
    // Handling the change has started the timer again, which is why the next two copies are not
    // taken at once.
    EXPECT_TRUE(window->Timer1->isActive());
    clipboard.Set("b");
    clipboard.Set("c");
    EXPECT_EQ(window->Text1Text(), "a");
    ASSERT_TRUE(rested());
    EXPECT_EQ(window->Text1Text(), "c");
    // "b" was replaced before any tick looked, so it leaves no entry: the history goes straight
    // from "a" to "c".
    EXPECT_EQ(Item("Rt(1)")->text().toStdString(), "&1  c");
    EXPECT_EQ(Item("Rt(2)")->text().toStdString(), "&2  a");
    // The Add ESCs toggle wakes it too.
    clipboard.Set("$B$\"(J");
    ASSERT_TRUE(rested());
    Item("ESCadd")->trigger();
    EXPECT_EQ(Title(), "Mojikoro  <<JIS>>");
}

// Before Load the settings are not read yet, so a change of the clipboard must neither show text
// nor start the timer.
TEST_F(JClipTest, NoTickBeforeStartUpEndsEvenWhenTheClipboardChanges) {
    clipboard.Set("early");
    EXPECT_EQ(window->Text1Text(), "");
    EXPECT_FALSE(window->Timer1->isActive());
}

// Unlike most tests this one makes no tick by hand: the text that was on the clipboard before the
// start has to arrive through Load, show and the events they leave waiting.
TEST_F(JClipTest, TheTextAlreadyThereIsShownAsSoonAsTheWindowIs) {
    clipboard.Set("\x1b$B$\"\x1b(B");
    window->Load();
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Title(), "Mojikoro  <<JIS>>");
}

TEST_F(JClipTest, AddEscapesToggleRetakesTheCurrentText) {
    window->Load();
    Copy("$B$\"(J");
    EXPECT_EQ(Title(), "Mojikoro");
    Item("ESCadd")->trigger();
    EXPECT_TRUE(state.LastClipText.empty());
    Tick();
    EXPECT_EQ(Title(), "Mojikoro  <<JIS>>");
    EXPECT_EQ(window->Text1Text(), "\x82\xa0");
}

TEST_F(JClipTest, MailHeadersArriveDecodedUntilTheOptionIsUnchecked) {
    window->Load();
    const std::string subject = "Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=";
    const std::string decoded = "Subject: \x93\xfa\x96\x7b\x8c\xea";  // 日本語
    Copy(subject);
    EXPECT_EQ(Title(), "Mojikoro  <<Mail header>>");
    EXPECT_EQ(window->Text1Text(), decoded);
    EXPECT_EQ(state.History.Entry(1), decoded);
    // Unchecked, the same clipboard text is taken again and shown as it is.
    Item("Mailheaders")->trigger();
    Tick();
    EXPECT_EQ(Title(), "Mojikoro");
    EXPECT_EQ(window->Text1Text(), subject);
    // The first save adds the key; the next start reads it back.
    window->SavePreferences();
    EXPECT_EQ(IniValue("Preferences", "Decode mail headers"), "False");
    MakeWindow();
    window->Load();
    EXPECT_FALSE(Item("Mailheaders")->isChecked());
}

TEST_F(JClipTest, CopyAsMailHeaderPutsAnEncodedValueOrNamesWhatItCannot) {
    window->Load();
    window->ShowText("Re: \x93\xfa\x96\x7b\x8c\xea");
    Item("Mailsend")->trigger();
    EXPECT_EQ(clipboard.current.text, "Re: =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=");
    EXPECT_EQ(beeper.beeps, 1);
    // Taken back from the clipboard, it shows as the window's text again.
    Tick();
    EXPECT_EQ(Title(), "Mojikoro  <<Mail header>>");
    EXPECT_EQ(window->Text1Text(), "Re: \x93\xfa\x96\x7b\x8c\xea");

    // A circled digit is CP932's own: written as Windows writes it (row 0x2D), and said so;
    // what ISO-2022-JP lacks altogether is "?", by the rule of Copy as JIS.
    window->ShowText("No.\x87\x40");
    Item("Mailsend")->trigger();
    EXPECT_EQ(clipboard.current.text, "=?ISO-2022-JP?B?Tm8uGyRCLSEbKEI=?=");
    EXPECT_EQ(beeper.beeps, 2);
    window->ShowText(encoding::Utf8ToCp932("caf\u00E9 \u2460", encoding::Unheld::Carried));
    Item("Mailsend")->trigger();
    EXPECT_EQ(clipboard.current.text, "=?ISO-2022-JP?B?Y2FmPyAbJEItIRsoQg==?=");
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text,
              "Copy as mail header: 1 NEC or IBM extension character written as Windows writes "
              "it.");
    EXPECT_EQ(messages.shown[1].text,
              "Copy as mail header: 1 character cannot be written in JIS (the first is U+00E9); "
              "written as \"?\"; 1 NEC or IBM extension character written as Windows writes it.");
    EXPECT_EQ(messages.shown[1].icon, platform::MessageIcon::Information);
}

// Copy as JIS writes the characters the window shows as a mail reader reads them back
// (ASCII by ESC ( B, half-width katakana full-width, extensions as Windows writes them) and
// says in one message what it wrote as "?" or in another form. Copy as EUC keeps SS2.
TEST_F(JClipTest, CopyAsJisWritesWhatAMailReaderReadsAndSaysWhatItChanged) {
    window->Load();
    struct Row {
        const char* shown;  // UTF-8
        bool jis;
        std::string copy;
        std::string message;  // empty: none
    };
    const Row rows[] = {
        {"\u3053\u308C http://example.jp/~tanaka/", true,
         "\x1B$B$3$l\x1B(B http://example.jp/~tanaka/", ""},
        {"\uFF8A\uFF9F\uFF7F\uFF7A\uFF9D", true, "\x1B$B%Q%=%3%s\x1B(B",
         "Copy as JIS: 5 half-width katakana written as full-width katakana (JIS has none)."},
        {"\u756A\u53F7\u2460", true, "\x1B$BHV9f-!\x1B(B",
         "Copy as JIS: 1 NEC or IBM extension character written as Windows writes it."},
        {"M\u00FCller\u69D8", true, "M?ller\x1B$BMM\x1B(B",
         "Copy as JIS: 1 character cannot be written in JIS (the first is U+00FC); written as "
         "\"?\"."},
        {"\uFF8A\uFF9F\uFF7F\uFF7A\uFF9D", false, "\x8E\xCA\x8E\xDF\x8E\xBF\x8E\xBA\x8E\xDD", ""},
    };
    for (const Row& r : rows) {
        window->ShowText(encoding::Utf8ToCp932(r.shown, encoding::Unheld::Carried));
        messages.shown.clear();
        Item(r.jis ? "JISsend" : "EUCsend")->trigger();
        EXPECT_EQ(clipboard.current.text, r.copy) << r.shown;
        if (r.message.empty()) {
            EXPECT_TRUE(messages.shown.empty()) << r.shown;
        } else {
            ASSERT_EQ(messages.shown.size(), 1u) << r.shown;
            EXPECT_EQ(messages.shown[0].text, r.message);
        }
    }
}

TEST_F(JClipTest, IgnoreLargeAndAutolookupToggleTheirMarks) {
    window->Load();
    // The clipboard knows the limit, so a text that would be ignored is never read whole.
    EXPECT_EQ(clipboard.textLimit, kLargeTextLimit);
    Item("Ignorelarge")->trigger();
    EXPECT_FALSE(Item("Ignorelarge")->isChecked());
    EXPECT_EQ(clipboard.textLimit, 0u);
    Copy(std::string(5001, 'a'));
    EXPECT_EQ(window->Text1Text().size(), 5001u);
    Item("Autolookup")->trigger();
    EXPECT_TRUE(Item("Autolookup")->isChecked());
}

TEST_F(JClipTest, AutoLookupRunsForOneLineTextsOnly) {
    window->Load();
    int lookups = 0;
    window->SetLookupCommandForTest([&] {
        ++lookups;
        window->ShowText("*** result ***");
    });
    Item("Autolookup")->trigger();
    Copy("word");
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(window->Text1Text(), "*** result ***");
    EXPECT_EQ(Item("Rt(1)")->text().toStdString(), "&1  word");
    // Any line end makes a text several lines: CR LF, the LF of X11 programs, a lone CR.
    for (const std::string text : {"two\r\nlines", "mail\nfrom X11", "old\rMac"}) {
        Copy(text);
        EXPECT_EQ(lookups, 1) << text;
        EXPECT_EQ(Item("Rt(1)")->text().toStdString().substr(4, 3), text.substr(0, 3));
    }
    EXPECT_EQ(window->Text1Text(), "old\r\nMac");
}

TEST_F(JClipTest, TickDuringALookupIsDeferredUntilTheLookupEnds) {
    window->Load();
    Copy("first");
    int lookups = 0;
    window->SetLookupCommandForTest([&] {
        ++lookups;
        // What the window's events during a search let run: another program copies, a tick comes.
        clipboard.Set("second");
        Tick();
        EXPECT_EQ(window->Text1Text(), "first");
        EXPECT_EQ(Title(), "Mojikoro");
        window->ShowText("looked up");
    });
    Item("Lookup")->trigger();
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(window->Text1Text(), "looked up");
    EXPECT_EQ(Item("Rt(1)")->text().toStdString(), "&1  first");
    Tick();
    EXPECT_EQ(window->Text1Text(), "second");
    EXPECT_EQ(Item("Rt(1)")->text().toStdString(), "&1  second");
    EXPECT_EQ(lookups, 1);
}

// The fake marks the second text as secret, as password managers can do. It must leave no trace:
// the window keeps the earlier text, and the history gets no new entry.
TEST_F(JClipTest, SecretClipboardTextIsNotShownNorKept) {
    window->Load();
    Copy("visible");
    clipboard.Set("p4ssw0rd", /*secret=*/true);
    Tick();
    EXPECT_EQ(window->Text1Text(), "visible");
    // Had the secret text been stored, "visible" would have moved down to this second place.
    EXPECT_EQ(Item("Rt(2)")->text().toStdString(), "&2  ");
}

// A copy the window does not take says so in the caption, and the window keeps its text;
// the window's own copy of the text it took is no such copy.
TEST_F(JClipTest, ACopyNotTakenIsNamedInTheCaptionUntilTheNextArrival) {
    window->Load();
    Copy("\x93\xfa\x96\x7b");
    Copy(std::string(5001, 'a'));
    EXPECT_EQ(Title(), kLargeIgnoredCaption);
    EXPECT_EQ(window->Text1Text(), "\x93\xfa\x96\x7b");
    Copy("plain");
    EXPECT_EQ(Title(), "Mojikoro");
    Item("Copytext")->trigger();
    Tick();
    EXPECT_EQ(Title(), "Mojikoro");
    // The same text again while the window still shows it: nothing looks missed.
    Copy("plain");
    EXPECT_EQ(Title(), "Mojikoro");
    // Once the window shows something else, it says why the copy changed nothing.
    Item("Clrtext")->trigger();
    Copy("plain");
    EXPECT_EQ(Title(), kSameTextCaption);
    EXPECT_EQ(window->Text1Text(), "");
}

// Text the program itself puts on the clipboard is treated like any other copy and arrives at the
// next tick. Restoring a stored string is the exception, tested further down.
TEST_F(JClipTest, PutClipboardTextComesBackAtTheNextTick) {
    window->Load();
    window->PutClipboardText("\x1b$B$\"\x1b(B");
    Tick();
    EXPECT_EQ(Title(), "Mojikoro  <<JIS>>");
}

// Window sizes are stored in twips, 1440 to the inch, but the window is sized in pixels. At 96 DPI
// a pixel is 15 twips, so 1401 becomes 93 pixels and would be saved as 1395. The values read must
// therefore be written back unless the user really changed the size.
TEST_F(JClipTest, UnchangedSizeIsSavedExactlyAsReadAndAUserResizeIsKept) {
    // 1401 x 4807 twips do not fall on whole pixels at any usual DPI.
    ASSERT_TRUE(WriteDefaultSettings(Ini()));
    ASSERT_TRUE(platform::WriteProfileString(Ini(), "Preferences", "Window height", " 1401"));
    ASSERT_TRUE(platform::WriteProfileString(Ini(), "Preferences", "Window width", " 4807"));
    // Not one of the known positions; it is saved below as "bottom right", so an unknown value is
    // replaced and not carried on.
    ASSERT_TRUE(platform::WriteProfileString(Ini(), "Preferences", "Window position", "middle"));
    window->Load();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->SavePreferences();
    // Searches the raw file, so the blank after the equals sign and the order of the two keys are
    // checked as well as the numbers.
    EXPECT_NE(IniText().find("\r\nWindow height= 1401\r\nWindow width= 4807\r\n"),
              std::string::npos)
        << IniText();
    EXPECT_EQ(IniValue("Preferences", "Window position"), "bottom right");

    // The user makes it larger: the new size is kept, from its pixels.
    window->resize(window->size() + QSize(30, 40));
    // Lets the resize reach the window before the save, so that it counts as a change made by the
    // user.
    QCoreApplication::processEvents();
    window->SavePreferences();
    const platform::qt::ScreenDpi dpi = platform::qt::DpiOf(window.get());
    // The expected width is worked out from the frame, borders included, with the horizontal DPI
    // of the window's own screen, so the test holds on any display.
    EXPECT_EQ(IniValue("Preferences", "Window width"),
              std::to_string(platform::qt::PixelsToTwips(window->frameGeometry().width(), dpi.x)));
    EXPECT_NE(IniValue("Preferences", "Window height"), "1401");
}

TEST_F(JClipTest, SecondStartReadsWhatTheFirstWrote) {
    window->Load();
    Item("Ontop")->setChecked(true);
    Item("Autolookup")->trigger();
    Item("Windpost(3)")->trigger();
    Item("Quit")->trigger();
    EXPECT_TRUE(window->EndedForTest());
    EXPECT_NE(IniText().find("Window height= 1400\r\n"), std::string::npos);
    EXPECT_EQ(IniValue("Preferences", "Always on top"), "True");
    EXPECT_EQ(IniValue("Preferences", "Window position"), "bottom left");

    MakeWindow();
    window->Load();
    EXPECT_TRUE(Item("Ontop")->isChecked());
    EXPECT_TRUE(Item("Autolookup")->isChecked());
    EXPECT_TRUE(Item("Windpost(3)")->isChecked());
    EXPECT_EQ(window->OuterTwips(), (TwipSize{4800, 1400}));
}

TEST_F(JClipTest, UnloadWhileMinimizedRestoresAndSavesOnce) {
    window->Load();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->showMinimized();
    QCoreApplication::processEvents();
    window->close();  // the window manager closes it
    EXPECT_TRUE(window->EndedForTest());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_NE(IniText().find("Window height= 1400\r\nWindow width= 4800\r\n"), std::string::npos);
    // A second end (SIGTERM after the close) writes nothing again.
    ASSERT_TRUE(platform::WriteProfileString(Ini(), "Preferences", "Window height", "77"));
    window->Unload();
    EXPECT_EQ(IniValue("Preferences", "Window height"), "77");
}

// The file puts three ESC bytes before each string, so two such marks in a row stand for an empty
// string. The file below therefore holds three entries: "abc", an empty one and "def". An empty
// entry keeps its place in the menu, so the numbers of those after it do not shift.
TEST_F(JClipTest, StoredStringsLoadRestoreWithoutArrivalAndSaveAtTheEnd) {
    // The literals are split on purpose. A hex escape takes every hex digit that follows it, and
    // "abc" and "def" consist of hex digits, so a joined literal would not give ESC followed by
    // the text.
    ASSERT_TRUE(platform::WriteFileAtomically(state.ProgramDir + "MOJIKORO.STR",
                                              "\x1b\x1b\x1b"
                                              "abc"
                                              "\x1b\x1b\x1b"
                                              "\x1b\x1b\x1b"
                                              "def"));
    window->Load();
    EXPECT_TRUE(Item("Dummy3")->isVisible());
    EXPECT_EQ(Item("Storedstr(1)")->text().toStdString(), "&1  abc");
    EXPECT_EQ(Item("Storedstr(2)")->text().toStdString(), "&2  ");
    EXPECT_TRUE(Item("Storedstr(3)")->isVisible());
    EXPECT_FALSE(Item("Storedstr(4)")->isVisible());

    Copy("\x1b$B$\"\x1b(B");
    // With Shift held, a restored string is added to the text in the window instead of replacing
    // it.
    keys.shift = true;
    Item("Storedstr(3)")->trigger();
    EXPECT_EQ(window->Text1Text(),
              "\x82\xa0"
              "def");
    // Only the stored string goes to the clipboard, not the joined text that the window now shows.
    EXPECT_EQ(clipboard.current.text, "def");
    EXPECT_EQ(Title(), "Mojikoro");
    Tick();  // the restored string is not taken as an arrival
    EXPECT_EQ(Title(), "Mojikoro");
    EXPECT_EQ(Item("Rt(2)")->text().toStdString(), "&2  ");

    keys.shift = false;
    window->ShowText("new one");
    Item("Addstorstr")->trigger();
    // Add fills the first free position, here the empty second one.
    EXPECT_EQ(Item("Storedstr(2)")->text().toStdString(), "&2  new one");
    EXPECT_EQ(beeper.beeps, 1);
    Item("Quit")->trigger();
    // Quit writes the strings back in the same form. The second one is filled now, so text stands
    // between its mark and the next.
    EXPECT_EQ(platform::ReadWholeFile(state.ProgramDir + "MOJIKORO.STR").value_or(""),
              "\x1b\x1b\x1b"
              "abc"
              "\x1b\x1b\x1b"
              "new one"
              "\x1b\x1b\x1b"
              "def");
}

TEST_F(JClipTest, F1OpensTheHelpWindow) {
    LoadShownWithTheFocusInText1();
    if (HasFatalFailure()) return;
    QSignalSpy spy(Item("Basicinfo"), &QAction::triggered);
    QTest::keyClick(window->Text1, Qt::Key_F1);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(HelpWindow()->isVisible());
}

// Japanese help follows the locale until the user sets it; the user's choice is saved and
// wins over the locale from then on.
TEST_F(JClipTest, JapaneseHelpFollowsTheLocaleUntilTheUserChooses) {
    struct Case {
        const char* name;
        QLocale locale;
        const char* saved;  // the key's value before the start, nullptr for none
        bool checked;
    };
    const Case cases[] = {
        {"English locale", QLocale(QLocale::English), nullptr, false},
        {"Japanese locale", QLocale(QLocale::Japanese), nullptr, true},
        {"Japanese locale, English chosen", QLocale(QLocale::Japanese), "False", false},
        {"English locale, Japanese chosen", QLocale(QLocale::English), "True", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Ini());
        if (c.saved != nullptr) {
            ASSERT_TRUE(
                platform::WriteProfileString(Ini(), "Preferences", "Japanese help", c.saved));
        }
        QLocale::setDefault(c.locale);
        MakeWindow();
        window->Load();
        EXPECT_EQ(Item("JHelp")->isChecked(), c.checked);
        Item("Dicthelp")->trigger();
        EXPECT_EQ(HelpWindow()->windowTitle().startsWith(QStringLiteral("Mojikoro Info")),
                  !c.checked);
        Item("Quit")->trigger();
        // Not chosen: nothing saved, so the next start follows the locale again.
        EXPECT_EQ(IniValue("Preferences", "Japanese help"), c.saved ? c.saved : "<missing>");
    }
    // The user's choice is saved as soon as it is made.
    MakeWindow();
    window->Load();
    Item("JHelp")->trigger();
    EXPECT_EQ(IniValue("Preferences", "Japanese help"), "False");
    QLocale::setDefault(QLocale::c());
}

TEST_F(JClipTest, HelpItemsShowTheTopicInTheChosenLanguage) {
    window->Load();
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_FALSE(HelpWindow()->isVisible());  // loaded hidden
    Item("Dicthelp")->trigger();
    EXPECT_TRUE(HelpWindow()->isVisible());
    const QString english = HelpWindow()->windowTitle();
    Item("JHelp")->trigger();
    EXPECT_TRUE(Item("JHelp")->isChecked());
    Item("Dicthelp")->trigger();
    EXPECT_NE(HelpWindow()->windowTitle(), english);
}

TEST_F(JClipTest, OtherOptionsIsLoadedHiddenAndTheHotkeyCharactersRunInputAndNyuuryoku) {
    window->Load();
    ASSERT_NE(OptionsDialog(), nullptr);
    EXPECT_FALSE(OptionsDialog()->isVisible());
    Item("mnuOther")->trigger();
    EXPECT_TRUE(OptionsDialog()->isVisible());
    QSignalSpy input(Item("Clrtext"), &QAction::triggered);
    QSignalSpy nyuuryoku(Item("ClrtextJ"), &QAction::triggered);
    window->Text1Character(9);
    window->Text1Character(14);
    window->Text1Character('a');
    EXPECT_EQ(input.count(), 1);
    EXPECT_EQ(nyuuryoku.count(), 1);
}

TEST_F(JClipTest, EditCommandsCopyRestoreAndClear) {
    window->Load();
    Copy("\x1b$B$\"\x1b(B");
    Copy("second");
    // Copy as JIS: the window's Shift_JIS text goes out as JIS and comes back as JIS.
    window->ShowText("\x82\xa0");
    Item("JISsend")->trigger();
    EXPECT_EQ(clipboard.current.text, "\x1b$B$\"\x1b(B");
    EXPECT_EQ(clipboard.lastCharset, platform::ClipboardCharset::Iso2022Jp);
    EXPECT_EQ(beeper.beeps, 1);
    Tick();
    EXPECT_EQ(Title(), "Mojikoro  <<JIS>>");
    Item("EUCsend")->trigger();
    EXPECT_EQ(clipboard.current.text, "\xa4\xa2");
    EXPECT_EQ(clipboard.lastCharset, platform::ClipboardCharset::EucJp);
    Item("Copytext")->trigger();
    EXPECT_EQ(clipboard.current.text, "\x82\xa0");
    EXPECT_EQ(clipboard.lastCharset, platform::ClipboardCharset::None);
    EXPECT_EQ(beeper.beeps, 3);

    // History entry 2 ("second" is 1 after the JIS round trip was equal to entry 2... ) -
    // restore replaces, with Shift appends; neither touches the clipboard.
    const std::string clip = clipboard.current.text;
    window->ShowText("x");
    Item("Rt(1)")->trigger();
    EXPECT_EQ(window->Text1Text(), state.History.Entry(1));
    EXPECT_EQ(Title(), "Mojikoro");
    keys.shift = true;
    Item("Rt(2)")->trigger();
    EXPECT_EQ(window->Text1Text(), state.History.Entry(1) + state.History.Entry(2));
    keys.shift = false;
    EXPECT_EQ(clipboard.current.text, clip);

    Item("Clrtext")->trigger();
    EXPECT_EQ(window->Text1Text(), "");
    EXPECT_EQ(ime.calls, std::vector<std::string>{"close"});
    Item("ClrtextJ")->trigger();
    EXPECT_EQ(ime.calls, (std::vector<std::string>{"close", "open"}));
}

TEST_F(JClipTest, ALongArrivalShowsGrowAndGrowShrinkSwitchesIt) {
    window->Load();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    std::string lines;
    for (int i = 0; i < 12; ++i) lines += "line\r\n";
    Copy(lines);
    EXPECT_TRUE(Item("Growshrink")->isVisible());
    EXPECT_EQ(Item("Growshrink")->text().toStdString(), "&Grow");
    // At the default width Grow is on the bar itself, not behind its overflow button.
    QCoreApplication::processEvents();
    const QRect grow = window->menuBar()->actionGeometry(Item("Growshrink"));
    EXPECT_FALSE(grow.isEmpty());
    EXPECT_TRUE(window->menuBar()->rect().contains(grow));
    EXPECT_LT(grow.right(), window->menuBar()->cornerWidget()->geometry().left());  // Help's
    const TwipSize before = window->OuterTwips();
    Item("Growshrink")->trigger();
    EXPECT_EQ(Item("Growshrink")->text().toStdString(), "Shrin&k");
    EXPECT_GT(window->OuterTwips().height, before.height);
    Item("Growshrink")->trigger();
    EXPECT_FALSE(Item("Growshrink")->isVisible());
    EXPECT_EQ(window->OuterTwips(), before);
    // Grown again, then a short text arrives: the item goes and the window is its old size.
    Copy(lines + "again");
    Item("Growshrink")->trigger();
    ASSERT_GT(window->OuterTwips().height, before.height);
    Copy("short");
    EXPECT_FALSE(Item("Growshrink")->isVisible());
    EXPECT_EQ(window->OuterTwips(), before);
}

// The extra padding makes the menu bar much taller than usual. Growing has to allow for the real
// height of the bar, or the last lines would end up below the edge.
TEST_F(JClipTest, AGrownWindowShowsItsLastLine) {
    // A menu bar taller than the fixed allowance leaves for it, as on many desktops.
    window->menuBar()->setStyleSheet(QStringLiteral("QMenuBar { padding: 30px 0px; }"));
    window->Load();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    std::string lines;
    for (int i = 0; i < 12; ++i) lines += "line\r\n";
    // "last" has no line end after it, so the final line holds text and is not an empty one whose
    // loss would be hard to notice.
    Copy(lines + "last");
    Item("Growshrink")->trigger();
    ASSERT_EQ(Item("Growshrink")->text().toStdString(), "Shrin&k");
    QCoreApplication::processEvents();
    // Every line is in view: nothing is left to scroll to.
    EXPECT_EQ(window->Text1->verticalScrollBar()->maximum(), 0);
}

// A restore first takes the window back to its saved size and then tests whether the restored text
// fits that size. The order shows in the Grow item: tested in the grown window, the long text
// would seem to fit and Grow would stay hidden.
TEST_F(JClipTest, RestoringAStoredStringShrinksAGrownWindowThenTestsTheFit) {
    std::string lines;
    for (int i = 0; i < 12; ++i) lines += "line\r\n";
    ASSERT_TRUE(platform::WriteFileAtomically(state.ProgramDir + "MOJIKORO.STR",
                                              "\x1b\x1b\x1b"
                                              "abc"
                                              "\x1b\x1b\x1b" +
                                                  lines));
    window->Load();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const TwipSize saved = window->OuterTwips();
    struct RestoreCase {
        int item;
        bool growVisible;  // after the shrink, the fit test on the restored text
    };
    // String 1 is "abc", which fits, so Grow disappears; string 2 is the twelve lines, which do
    // not fit, so Grow stays available.
    for (const RestoreCase& c : {RestoreCase{1, false}, RestoreCase{2, true}}) {
        SCOPED_TRACE(c.item);
        // The number at the end makes each round's text a new one, different from the round before
        // and from stored string 2.
        Copy(lines + std::to_string(c.item));
        Item("Growshrink")->trigger();
        ASSERT_EQ(Item("Growshrink")->text().toStdString(), "Shrin&k");
        ASSERT_GT(window->OuterTwips().height, saved.height);
        Item(c.item == 1 ? "Storedstr(1)" : "Storedstr(2)")->trigger();
        EXPECT_EQ(window->OuterTwips(), saved);
        EXPECT_EQ(Item("Growshrink")->isVisible(), c.growVisible);
        EXPECT_EQ(Item("Growshrink")->text().toStdString(), "&Grow");
    }
}

// Every command that puts other text into the window leaves the user's typing one Ctrl+Z
// away, and Ctrl+Shift+Z and Ctrl+Y bring the command's text back.
TEST_F(JClipTest, EveryReplacementOfTheTextIsOneUndoStep) {
    window->Load();
    // Prepares what the commands below need: a word list line that "neko" finds, a first stored
    // string, and an entry in the history.
    window->ShowText("neko  cat");
    Item("Copy2list")->trigger();
    Item("Addstorstr")->trigger();
    Copy("in the history");
    struct Case {
        const char* name;
        std::function<void()> command;
    };
    const std::vector<Case> cases = {
        {"arrival", [&] { Copy("from the clipboard"); }},
        {"Input", [&] { Item("Clrtext")->trigger(); }},
        {"Nyuuryoku", [&] { Item("ClrtextJ")->trigger(); }},
        {"lookup", [&] { Item("Lookup")->trigger(); }},
        {"history", [&] { Item("Rt(1)")->trigger(); }},
        {"stored string", [&] { Item("Storedstr(1)")->trigger(); }},
    };
    for (const Case& c : cases) {
        // Clearing a QPlainTextEdit this way also drops its undo history, so undo steps of the
        // case before cannot help this one to pass.
        window->Text1->clear();
        QTest::keyClicks(window->Text1, "neko");
        c.command();
        const std::string replaced = window->Text1Text();
        // If the command left "neko" in place, the undo check that follows would prove nothing.
        ASSERT_NE(replaced, "neko") << c.name;
        QTest::keyClick(window->Text1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(window->Text1Text(), "neko") << c.name;
        QTest::keyClick(window->Text1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(window->Text1Text(), replaced) << c.name;
        // Undoes the command once more, since Ctrl+Y needs something to redo.
        QTest::keyClick(window->Text1, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(window->Text1, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(window->Text1Text(), replaced) << c.name;
    }
}

// The lookup searches for the first line only, but the window has to remember the whole text it
// replaced, so that Shift and a click bring all of it back.
TEST_F(JClipTest, ShiftClickAfterALookupRestoresTheWholeTextLookedUpFrom) {
    window->Load();
    window->ShowText("neko\r\nthe rest of the mail");
    Item("Lookup")->trigger();
    EXPECT_EQ(lookup.LastPhrase, "neko");
    keys.shift = true;
    // A scrolling text box receives mouse events through its viewport, so the click goes there and
    // not to Text1 itself.
    QTest::mouseClick(window->Text1->viewport(), Qt::LeftButton);
    EXPECT_EQ(window->Text1Text(), "neko\r\nthe rest of the mail");
}

// A wrap mark (CR CR LF) that comes back in a JIS text is shown as one line end; Copy as
// JIS writes each wrap point as a line end of its own, CR LF in ASCII.
TEST_F(JClipTest, AWrapMarkThatComesBackIsOneLineEnd) {
    window->Load();
    const std::string shown = "\x82\xa0 ab\r\r\ncd\r\nend";
    const std::string jis = encoding::ShiftJisToJis(shown);
    ASSERT_NE(jis.find("\r\r\n"), std::string::npos);
    Copy(jis);
    EXPECT_EQ(window->Text1->document()->blockCount(), 2);
    EXPECT_EQ(window->Text1->document()->toRawText().count(QChar(QChar::LineSeparator)), 1);
    EXPECT_EQ(window->Text1Text(), shown);
    Item("JISsend")->trigger();
    EXPECT_EQ(clipboard.current.text, "\x1b$B$\"\x1b(B ab\r\ncd\r\nend");
    Item("Copytext")->trigger();
    EXPECT_EQ(clipboard.current.text, shown);
    Tick();
    EXPECT_EQ(window->Text1Text(), shown);
    Item("EUCsend")->trigger();
    EXPECT_EQ(clipboard.current.text, encoding::ShiftJisToEuc(shown));
}

// Adds a line to the list and finds it again in the same run, so an addition must be on disk and
// searchable at once, without a restart.
TEST_F(JClipTest, LookupSearchesTheWordListAndAddToWordListAppends) {
    window->Load();
    window->ShowText("neko  cat");
    Item("Copy2list")->trigger();
    EXPECT_EQ(Title(), "Word List Updated");
    EXPECT_EQ(platform::ReadWholeFile(state.ProgramDir + "MOJIKORO.LST").value_or(""),
              "Mojikoro Word List:\r\nneko  cat\r\n");
    window->ShowText("neko");
    Item("Lookup")->trigger();
    EXPECT_EQ(lookup.LastPhrase, "neko");
    EXPECT_EQ(lookup.HitCount, 1);
    EXPECT_NE(window->Text1Text().find("neko  cat"), std::string::npos) << window->Text1Text();
    EXPECT_NE(Title().find("Mojikoro Lookup:"), std::string::npos) << Title();
    // Nothing selected: the in-band line, and the command beeps for no hits.
    Item("Wordlist")->trigger();
    // Earlier commands may have beeped already, so only an increase over this count is checked.
    const int beeps = beeper.beeps;
    Item("Lookup")->trigger();
    EXPECT_EQ(window->Text1Text(), "*** NO DICTIONARIES SELECTED ***");
    EXPECT_GT(beeper.beeps, beeps);
}

// A search through a file with a line of a gigabyte (read through: the threshold is above
// the file) takes a while; the window keeps handling its events all that time, one tick of
// the clipboard watch included, which waits for the lookup's end.
TEST_F(JClipTest, WindowKeepsHandlingEventsDuringALookup) {
    window->Load();
    const std::string dict = state.ProgramDir + "HUGE.TXT";
    ASSERT_TRUE(platform::WriteFileAtomically(dict, "HEADER\nneko x\n"));
    std::filesystem::resize_file(dict, std::uintmax_t{1} << 30);  // a hole: no disk used
    // The separator as found by an earlier lookup (the middle of this file is the hole).
    lookup.Slot(1) = lookup::DictSlot{dict, "", "SJIS", "\n"};
    lookup.DictThreshold = 2'000'000;
    Item("Extdict(1)")->setChecked(true);
    if (Item("Wordlist")->isChecked()) Item("Wordlist")->trigger();
    window->ShowText("neko");
    bool ranDuringTheLookup = false;
    QTimer::singleShot(0, window.get(), [&] {
        ranDuringTheLookup = window->LookupRunningForTest();
        clipboard.Set("copied meanwhile");
        Tick();
    });
    Item("Lookup")->trigger();
    EXPECT_TRUE(ranDuringTheLookup);
    EXPECT_EQ(window->Text1Text(), "D1: neko x\r\n");
    EXPECT_EQ(lookup.HitCount, 1);
    Tick();
    EXPECT_EQ(window->Text1Text(), "copied meanwhile");
}

// Standard output of a program started with an argument list (arguments of any bytes).
std::string OutputOf(std::vector<std::string> args) {
    int out[2];
    // The caller sees a failed pipe as empty output, the same as a program that could not be
    // started.
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its standard output into the pipe and closes the reading end, which only
    // the parent uses.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    // The strings are the function's own copies, because the argument array needs writable
    // character pointers that stay valid until the program has started.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int started = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char block[65536];
    // Reads until every writing end is closed; that is why the parent has closed its own before
    // this loop, which would otherwise never finish. Reading comes before waiting, since a child
    // with more output than the pipe holds blocks until someone reads.
    for (ssize_t n; (n = ::read(out[0], block, sizeof block)) > 0;)
        text.append(block, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    // Without a started child there is nothing to wait for. Otherwise the wait collects it, so
    // that it does not stay behind as a zombie.
    if (started == 0) ::waitpid(pid, &status, 0);
    return text;
}

// The window's Lookup phrase in SKK-JISYO.L and EDICT sorted in byte order lists the lines
// look(1) lists, from the headword on.
TEST_F(JClipTest, LookupInSortedRealDictionariesListsWhatLookLists) {
    window->Load();
    if (Item("Wordlist")->isChecked()) Item("Wordlist")->trigger();
    struct Case {
        const char* source;
        std::string phrase;  // Shift_JIS
    };
    const std::vector<Case> cases = {
        {"/usr/share/skk/SKK-JISYO.L", "\x82\xc9\x82\xd9\x82\xf1"},  // "nihon" in hiragana
        {"/usr/share/skk/SKK-JISYO.L", "\x82\xb5"},                  // "shi"
        {"/usr/share/edict/edict", "\x93\xfa\x96\x7b"},              // "Nihon" in kanji
    };
    for (const Case& c : cases) {
        const std::string sorted = state.ProgramDir + "SORTED.DIC";
        // LC_ALL=C makes sort compare plain bytes. Any other locale could order the lines
        // differently, and a binary search over them would then miss matches.
        const std::string text = OutputOf({"env", "LC_ALL=C", "sort", c.source});
        // A missing dictionary gives no output, so the size check stops here and the message names
        // the packages to install.
        ASSERT_GT(text.size(), 1'000'000u) << c.source << " (packages skkdic and edict)";
        ASSERT_TRUE(platform::WriteFileAtomically(sorted, text));
        lookup.Slot(1) = lookup::DictSlot{sorted, "", "EUC", ""};
        Item("Extdict(1)")->setChecked(true);
        std::string expected;
        // The dictionary is EUC, so look gets the phrase in EUC too, while the window is given it
        // in Shift_JIS and does the conversion itself.
        const std::string looked = OutputOf({"look", encoding::ShiftJisToEuc(c.phrase), sorted});
        std::string_view listed = looked;
        // Takes at most the first 50 lines. The comparison below is exact, so the window's own
        // list has to end at the same place when there are more matches.
        for (int i = 0; i < 50 && !listed.empty(); ++i) {
            const auto end = listed.find('\n');
            expected += "D1: " + encoding::EucToShiftJis(listed.substr(0, end)) + "\r\n";
            // The last line may come without a line end; the rest is then removed as a whole,
            // which ends the loop.
            listed.remove_prefix(end == std::string_view::npos ? listed.size() : end + 1);
        }
        // Checks the expectation itself: if look found nothing, or began with a longer word, the
        // comparison with the window would say little.
        ASSERT_TRUE(expected.starts_with("D1: " + c.phrase + " ")) << "the headword first";
        window->ShowText(c.phrase);
        Item("Lookup")->trigger();
        EXPECT_EQ(window->Text1Text(), expected) << c.source;
    }
}

// The dialog is modeless so that the main window stays usable beside it. Opening it also changes
// the caption of the word list item from "&Word list" to one that begins "&Word List - ".
TEST_F(JClipTest, ManageDictionariesOpensTheDialogModeless) {
    window->Load();
    Item("Manage")->trigger();
    auto* dialog = window->findChild<QDialog*>(QStringLiteral("ManageDict"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(Item("Wordlist")->text().startsWith(QStringLiteral("&Word List - ")));
}

// A dictionary registered in the Dictionaries dialog is checked in the Lookup menu at Done,
// so it is searched at once; the one already there keeps the mark the user gave it.
TEST_F(JClipTest, ANewlyRegisteredDictionaryIsCheckedInTheLookupMenu) {
    const std::string first = dir.path().toStdString() + "/first.dic";
    const std::string second = dir.path().toStdString() + "/second.dic";
    for (const std::string& path : {first, second}) {
        ASSERT_TRUE(platform::WriteFileAtomically(path, "\x93\xfa\x96\x7b /nihon/\r\n"));
    }
    ASSERT_TRUE(platform::WriteFileAtomically(
        Ini(), "[Dictionaries]\r\nDictionary1 Path=" + first + "\r\nDictionary1=False\r\n"));
    window->Load();
    ASSERT_TRUE(Item("Extdict(1)")->isVisible());
    ASSERT_FALSE(Item("Extdict(1)")->isChecked());

    Item("Manage")->trigger();
    auto* dialog = window->findChild<lookup::ManageDict*>(QStringLiteral("ManageDict"));
    ASSERT_NE(dialog, nullptr);
    dialog->optDict[1]->click();
    dialog->ReceivePath(second, 0);
    dialog->cmdDone->click();

    EXPECT_TRUE(Item("Extdict(2)")->isVisible());
    EXPECT_TRUE(Item("Extdict(2)")->isChecked());
    EXPECT_FALSE(Item("Extdict(1)")->isChecked());
}

// Stands in for the options dialog and only counts how often it is asked to release the hotkey.
class CountingOptions final : public OptionsLink {
  public:
    void ReleaseHotkey() override { ++releases; }
    int releases = 0;
};

TEST_F(JClipTest, SavePreferencesReleasesTheHotkeyWhenItIsOn) {
    CountingOptions options;
    window->SetOptionsLinkForTest(&options);
    window->Load();
    window->SavePreferences();
    EXPECT_EQ(options.releases, 1);
}

// Records every call instead of touching a real hotkey. The window owns this object, so the list
// is kept outside it, where the test can still read it after Quit.
class RecordingHotkeys final : public options::HotkeyLibrary {
  public:
    explicit RecordingHotkeys(std::vector<int>& keys) : keys_(keys) {}
    std::optional<std::int16_t> SetHotkeys(std::int16_t key, std::uint32_t) override {
        keys_.push_back(key);
        return -1;
    }

  private:
    std::vector<int>& keys_;
};

TEST_F(JClipTest, QuitReleasesAHotkeyRegisteredInTheRunAndNeverLoadsTheLibraryOtherwise) {
    struct HotkeyCase {
        const char* stored;
        bool clearedAtOk;
        std::vector<int> calls;  // every SetHotkeys call: 0 releases
    };
    const std::vector<HotkeyCase> cases = {
        {"N", true, {'N', 0}},  // registered, the box cleared, OK: still released at the end
        {"N", false, {'N', 'N', 0}},
        {"None", false, {}},  // never registered: the library is never asked
    };
    for (const HotkeyCase& c : cases) {
        SCOPED_TRACE(c.stored);
        MakeWindow();
        std::vector<int> calls;
        window->SetHotkeyLibraryForTest(std::make_unique<RecordingHotkeys>(calls));
        ASSERT_TRUE(WriteDefaultSettings(Ini()));
        ASSERT_TRUE(
            platform::WriteProfileString(Ini(), "Preferences", "Systemwide hotkey", c.stored));
        window->Load();
        Item("mnuOther")->trigger();
        if (c.clearedAtOk) OptionsDialog()->chkHotkeys->setChecked(false);
        OptionsDialog()->cmdOK->click();
        Item("Quit")->trigger();
        EXPECT_TRUE(window->EndedForTest());
        EXPECT_EQ(calls, c.calls);
    }
}

}  // namespace
}  // namespace mojikoro::mainwin
