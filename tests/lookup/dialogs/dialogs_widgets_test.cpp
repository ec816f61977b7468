// SPDX-License-Identifier: GPL-3.0-or-later
// The Dictionaries, Dictionary Path and Create Word List dialogs driven through their
// widgets, each test in its own program directory.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QtTest/QTest>
#include <optional>
#include <string>
#include <vector>

#include "lookup/dialogs/dialog_rules.h"
#include "lookup/dialogs/dictpath.h"
#include "lookup/dialogs/fmr_addlist.h"
#include "lookup/dialogs/manage_dict.h"
#include "lookup/dict_slots.h"
#include "lookup/lookup_engine.h"
#include "platform/qt/qt_text.h"
#include "tests/doubles/fake_services.h"
#include "tests/lookup/lookup_fixture.h"

namespace mojikoro::lookup {
namespace {

using platform::qt::FromSjis;
using platform::qt::ToSjis;

// Stands in for starting real programs. Each attempt is recorded before the result is returned, so
// a test can also see what was tried when the start fails.
class FakeLauncher final : public ProgramLauncher {
  public:
    bool StartDetached(const std::string& program, const std::vector<std::string>& args) override {
        started.push_back({program, args});
        return canStart;
    }
    // Set to false to act as a desktop on which no program can be started.
    bool canStart = true;
    std::vector<ProgramCommand> started;
};

// The first line that makes a .LST file count as a word list; files without it stay out of the
// combo.
const std::string kHeader = "Mojikoro Word List:";

// Typing any characters, one key event each (QTest's key clicks know only Latin-1 keys).
void Type(QWidget* widget, const QString& text) {
    // The character travels in the event's text, not in its key code, so the box's own key
    // handling and limits run on it. sendEvent() delivers at once, which is why an event on the
    // stack is enough.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}
const std::string kEucSample = "\xc6\xfc\xcb\xdc\xb8\xec";  // "nihongo" in EUC

class DialogsTest : public testing::LookupFixture {
  protected:
    DialogsTest() {
        Write("MOJIKORO.INI", "[Dictionaries]\r\nWord list name=MOJIKORO.LST\r\n");
        Write("MOJIKORO.LST", kHeader + "\r\nneko cat\r\n");
    }
    ~DialogsTest() override {
        // The dialog has callbacks that capture this fixture, so it must go before the fixture's
        // members do. If it has already destroyed itself, the QPointer is null and the delete does
        // nothing.
        delete dialog_;
        QApplication::processEvents();
    }

    DialogContext Context() {
        return DialogContext{state_,
                             settings_,
                             programDir_,
                             messages_,
                             beeper_,
                             launcher_,
                             [this] { menu_ = UpdateLookupMenu(state_); },
                             [this](int slot) { checked_.push_back(slot); },
                             [this] { return editor_; },
                             [this] { return fraction_; }};
    }

    // The dialog has no parent, so the fixture owns it. An earlier dialog is not deleted here: a
    // test that opens a second one must close or delete the first itself.
    ManageDict& Open() {
        dialog_ = new ManageDict(Context(), nullptr);
        dialog_->show();
        return *dialog_;
    }

    // What a user's typing leaves in the slot: text, then the box loses the focus.
    void TypeDescription(const QString& text) {
        // setText() moves no focus. The focus-out event is sent by hand, so the result does not
        // depend on whether the window system has made the window active.
        dialog_->txtDesc->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(dialog_->txtDesc, &out);
    }

    // Entries come back as Shift_JIS bytes, blanks included, so the padding of the names is
    // compared too.
    std::vector<std::string> Entries() const {
        std::vector<std::string> entries;
        for (int i = 0; i < dialog_->cmbWLlist->count(); ++i) {
            entries.push_back(ToSjis(dialog_->cmbWLlist->itemText(i)));
        }
        return entries;
    }

    // Picks the first entry that starts with the given bytes. "AB " with its blank keeps a longer
    // name such as ABC from matching. If there is none, the failure is recorded but the calling
    // test goes on.
    void ChooseList(const std::string& entryStart) {
        auto* combo = dialog_->cmbWLlist;
        for (int i = 0; i < combo->count(); ++i) {
            if (ToSjis(combo->itemText(i)).starts_with(entryStart)) {
                // Qt emits activated() for a user's choice, not for setCurrentIndex(), so the
                // signal has to follow by hand.
                combo->setCurrentIndex(i);
                emit combo->activated(i);
                return;
            }
        }
        FAIL() << "no entry " << entryStart;
    }

    // The box separates lines with a single LF, so expected box texts have \n where the files have
    // \r\n.
    std::string BoxText() const { return ToSjis(dialog_->txtWordlist->toPlainText()); }

    platform::SettingsAccess settings_;
    mojikoro::testing::FakeMessages messages_;
    mojikoro::testing::FakeBeeper beeper_;
    FakeLauncher launcher_;
    std::optional<LookupMenu> menu_;
    std::vector<int> checked_;  // Lookup menu items checked by a commit
    // Stands for the user's editor setting; nullptr means that none is set.
    const char* editor_ = "fake-editor";
    // Where in the file the encoding sample starts, from 0.0 at the beginning towards 1.0 at the
    // end. It is fixed here so that the guesses can be repeated.
    double fraction_ = 0.0;
    // Becomes null by itself when the dialog is destroyed, so tests can ask whether it has gone
    // without touching freed memory.
    QPointer<ManageDict> dialog_;
};

// ---- the slot half -------------------------------------------------------------------

TEST_F(DialogsTest, PathLabelShowsShortPathsWholeAndLongOnesShortened) {
    const std::string path25 = "/home/user/dicts/edict.tx";              // 25 bytes
    const std::string path26 = "/home/user/dicts/edict.txt";             // 26 bytes
    const std::string noSlash = "/data/abcdefghijklmnopqrstuvwxyz.dic";  // no "/" in its last 19
    ASSERT_EQ(path25.size(), 25u);
    ASSERT_EQ(path26.size(), 26u);
    state_.Slot(1).Path = path25;
    state_.Slot(2).Path = path26;
    state_.Slot(3).Path = noSlash;
    auto& dlg = Open();

    EXPECT_EQ(dlg.lblPath->text().toStdString(), path25);
    dlg.optDict[1]->click();
    EXPECT_EQ(dlg.SelectedSlot, 2);
    EXPECT_EQ(dlg.lblPath->text().toStdString(), "/ho.../dicts/edict.txt");
    EXPECT_EQ(dlg.LblPathTagForTest(), path26);
    dlg.optDict[2]->click();
    EXPECT_EQ(dlg.lblPath->text().toStdString(), "/da...");
    EXPECT_EQ(dlg.LblPathTagForTest(), noSlash);
}

// Buttons and WorkSlots count from 0, state_.Slot() from 1: optDict[4] is slot 5. The description
// is stored with blanks around it and shown trimmed.
TEST_F(DialogsTest, ShowsTheSelectedSlotsDescriptionAndEncoding) {
    state_.Slot(5) = DictSlot{"/x/e.dic", "  Edict  ", "EUC", "\r\n"};
    state_.Slot(6) = DictSlot{"/x/f.dic", "", "", ""};
    auto& dlg = Open();
    EXPECT_EQ(dlg.optDict[0]->objectName(), "optDict_0");
    EXPECT_EQ(dlg.findChild<QRadioButton*>("optEnc_2"), dlg.optEnc[2]);

    dlg.optDict[4]->click();
    EXPECT_EQ(dlg.txtDesc->text(), "Edict");
    EXPECT_TRUE(dlg.optEnc[2]->isChecked());
    dlg.optDict[5]->click();
    // A slot without an encoding shows button 0, but the working copy must stay empty: showing a
    // default must not store it.
    EXPECT_TRUE(dlg.optEnc[0]->isChecked());
    // Looking at a slot changes nothing in it.
    EXPECT_EQ(dlg.WorkSlots[5].Encoding, "");
}

TEST_F(DialogsTest, CancelLeavesTheSlotsAndTheSettingsFileUnchanged) {
    state_.Slot(2) = DictSlot{Write("old.dic", "a\r\nb\r\n"), "old", "SJIS", "\r\n"};
    const std::string iniBefore = Read("MOJIKORO.INI");
    const std::string listBefore = Read("MOJIKORO.LST");
    auto& dlg = Open();

    dlg.optDict[1]->click();
    TypeDescription("changed");
    dlg.optEnc[2]->click();
    EXPECT_EQ(dlg.WorkSlots[1].Description, "changed");
    EXPECT_EQ(dlg.WorkSlots[1].Encoding, "EUC");
    dlg.cmdCancel->click();
    QApplication::processEvents();

    EXPECT_TRUE(dialog_.isNull() || !dialog_->isVisible());
    EXPECT_EQ(state_.Slot(2).Description, "old");
    EXPECT_EQ(state_.Slot(2).Encoding, "SJIS");
    EXPECT_EQ(state_.Slot(2).Delimiter, "\r\n");
    EXPECT_EQ(Read("MOJIKORO.INI"), iniBefore);
    EXPECT_EQ(Read("MOJIKORO.LST"), listBefore);
    EXPECT_FALSE(menu_.has_value());
    EXPECT_TRUE(checked_.empty());
}

TEST_F(DialogsTest, DoneCommitsTheWorkingSlotsToStateAndFile) {
    state_.Slot(2) = DictSlot{Write("old.dic", "a\r\nb\r\n"), "old", "SJIS", "\r\n"};
    auto& dlg = Open();
    dlg.optDict[1]->click();
    // Neither setText() nor the click() calls below move the focus, so the box gets no focus-out
    // event. The text must reach the slot all the same.
    dlg.txtDesc->setText(FromSjis("\x8e\xab\x8f\x91"));  // typed, focus still in the box
    dlg.optEnc[1]->click();
    dlg.cmdDone->click();

    EXPECT_EQ(state_.Slot(2).Description, "\x8e\xab\x8f\x91");
    EXPECT_EQ(state_.Slot(2).Encoding, "JIS");
    // The slot began with a CR LF delimiter; after a commit with a changed encoding it is empty,
    // whereas Cancel keeps it.
    EXPECT_EQ(state_.Slot(2).Delimiter, "");
    // ReadSetting() works on the section selected last, so this has to come first. The default "?"
    // differs from every expected value, so a missing key fails the test.
    settings_.SelectSettingsSection("Dictionaries", Path("MOJIKORO.INI"));
    EXPECT_EQ(settings_.ReadSetting("Dictionary2 Description", "?"), "\x8e\xab\x8f\x91");
    EXPECT_EQ(settings_.ReadSetting("Dictionary2 Encoding", "?"), "JIS");
    EXPECT_EQ(settings_.ReadSetting("Dictionary2 Path", "?"), Path("old.dic"));
    ASSERT_TRUE(menu_.has_value());
}

// The limit counts Shift_JIS bytes, not characters: 35 letters are cut to 30, and 20 kana of two
// bytes each to 15.
TEST_F(DialogsTest, DescriptionBoxHoldsAtMostThirtyBytes) {
    auto& dlg = Open();
    dlg.txtDesc->setFocus();
    QTest::keyClicks(dlg.txtDesc, QString(35, QLatin1Char('x')));
    EXPECT_EQ(dlg.txtDesc->text().size(), 30);
    dlg.txtDesc->clear();
    Type(dlg.txtDesc, QString(20, QChar(0x3042)));  // hiragana A: 2 bytes each
    EXPECT_EQ(dlg.txtDesc->text().size(), 15);
}

// Registering an EUC dictionary in slot 4 through the picker, as a user does.
TEST_F(DialogsTest, SlotFourRegisteredThroughThePickerIsInTheLookupMenuWithItsGuess) {
    std::string dict;
    for (int i = 0; i < 40; ++i) dict += kEucSample + " /japanese/\n";
    Write("eucdict.txt", dict);
    auto& dlg = Open();
    dlg.optDict[3]->click();
    dlg.cmdSet->click();
    ASSERT_FALSE(dlg.Picker.isNull());
    Dictpath& picker = *dlg.Picker;
    EXPECT_EQ(picker.windowTitle(), "Dictionary Path");

    picker.SetDirectory(QString::fromStdString(dir_.string()));
    EXPECT_FALSE(picker.cmdOK->isEnabled());
    EXPECT_EQ(picker.lblfilename->text().toStdString(), dir_.string());
    const auto found = picker.File1->findItems("eucdict.txt", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    picker.File1->setCurrentItem(found.front());
    EXPECT_TRUE(picker.cmdOK->isEnabled());
    EXPECT_EQ(picker.lblfilename->text().toStdString(), Path("eucdict.txt"));
    fraction_ = 0.5;
    picker.cmdOK->click();
    QApplication::processEvents();

    EXPECT_TRUE(dlg.Picker.isNull() || !dlg.Picker->isVisible());
    EXPECT_TRUE(dlg.optEnc[2]->isChecked());
    EXPECT_EQ(dlg.WorkSlots[3].Path, Path("eucdict.txt"));
    EXPECT_EQ(dlg.WorkSlots[3].Encoding, "EUC");
    dlg.cmdDone->click();

    ASSERT_TRUE(menu_.has_value());
    EXPECT_TRUE(menu_->extdict[3].visible);
    EXPECT_EQ(menu_->extdict[3].caption, "&4 EUCDICT.TXT");
    EXPECT_FALSE(menu_->extdict[2].visible);
    // Newly registered, it is checked at once; a later commit that keeps it checks nothing.
    EXPECT_EQ(checked_, std::vector<int>{4});
    Open().cmdDone->click();
    EXPECT_EQ(checked_, std::vector<int>{4});
    EXPECT_EQ(state_.Slot(4).Encoding, "EUC");
    settings_.SelectSettingsSection("Dictionaries", Path("MOJIKORO.INI"));
    EXPECT_EQ(settings_.ReadSetting("Dictionary4 Encoding", ""), "EUC");

    // Ticked in the Lookup menu, it answers a Shift_JIS phrase.
    LookupSelection selection;
    selection.Extdict[3] = true;
    const LookupResult result =
        LookupPhrase(state_, "\x93\xfa\x96\x7b\x8c\xea", selection, Path("MOJIKORO.LST"));
    ASSERT_TRUE(result.Text.has_value());
    EXPECT_NE(result.Text->find("D4: \x93\xfa\x96\x7b\x8c\xea /japanese/\r\n"), std::string::npos)
        << *result.Text;
}

TEST_F(DialogsTest, PickerWalksDrivesAndDirectoriesAndDoubleClickPressesOk) {
    std::filesystem::create_directory(dir_ / "sub");
    Write("sub/inner.dic", "\x93\xfa\x96\x7b\r\n");
    auto& dlg = Open();
    dlg.cmdSet->click();
    Dictpath& picker = *dlg.Picker;
    EXPECT_EQ(picker.Drive1->itemText(0), "/");

    picker.SetDirectory(QString::fromStdString(dir_.string()));
    const auto subs = picker.Dir1->findItems("sub", Qt::MatchEndsWith);
    ASSERT_EQ(subs.size(), 1);
    emit picker.Dir1->itemActivated(subs.front());
    EXPECT_EQ(picker.DirectoryPathForTest().toStdString(), (dir_ / "sub").string());
    EXPECT_EQ(picker.lblfilename->text().toStdString(), (dir_ / "sub").string());
    EXPECT_EQ(picker.File1->count(), 1);
    EXPECT_FALSE(picker.cmdOK->isEnabled());

    emit picker.Drive1->activated(0);
    EXPECT_EQ(picker.DirectoryPathForTest(), "/");
    EXPECT_EQ(picker.lblfilename->text(), "/");
    EXPECT_FALSE(picker.cmdOK->isEnabled());

    picker.SetDirectory(QString::fromStdString((dir_ / "sub").string()));
    picker.File1->setCurrentRow(0);
    emit picker.File1->itemDoubleClicked(picker.File1->item(0));
    QApplication::processEvents();
    EXPECT_EQ(dlg.WorkSlots[0].Path, Path("sub/inner.dic"));
    EXPECT_TRUE(dlg.optEnc[0]->isChecked());
}

// A path typed into the picker and Return: a folder is shown, a file is taken as by OK, and
// anything else is reported with the text kept and nothing taken, not even a file already
// selected in the list.
TEST_F(DialogsTest, PickerTakesATypedPath) {
    std::filesystem::create_directories(dir_ / "sub" / "deeper");
    Write("sub/inner.dic", "\x93\xfa\x96\x7b\r\n");
    Write("top.dic", "\x93\xfa\x96\x7b\r\n");
    auto& dlg = Open();
    dlg.cmdSet->click();
    Dictpath& picker = *dlg.Picker;
    picker.SetDirectory(QString::fromStdString(dir_.string()));
    const auto press = [&](const QString& typed) {
        picker.txtPath->setText(typed);
        QTest::keyClick(picker.txtPath, Qt::Key_Return);
        QApplication::processEvents();
    };

    press(QString::fromStdString((dir_ / "sub").string()) + "  ");
    EXPECT_EQ(picker.DirectoryPathForTest().toStdString(), (dir_ / "sub").string());
    EXPECT_TRUE(picker.txtPath->text().isEmpty());
    press("deeper");  // relative to the folder shown
    EXPECT_EQ(picker.DirectoryPathForTest().toStdString(), (dir_ / "sub" / "deeper").string());

    picker.SetDirectory(QString::fromStdString(dir_.string()));
    picker.File1->setCurrentItem(picker.File1->findItems("top.dic", Qt::MatchExactly).front());
    press("sub/missing.dic");
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Could not find file " + Path("sub/missing.dic"));
    EXPECT_EQ(picker.txtPath->text(), "sub/missing.dic");
    // A typed name that looks like a message's format is the message's argument, as typed.
    press("%1%2.dic");
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[1].format, "Could not find file %1");
    EXPECT_EQ(messages_.shown[1].args, std::vector<std::string>{Path("%1%2.dic")});
    EXPECT_EQ(picker.txtPath->text(), "%1%2.dic");
    // A name in the file system's UTF-8 is told in the window's Shift_JIS.
    press(QString::fromUtf8("\xE8\xBE\x9E\xE6\x9B\xB8.dic"));
    ASSERT_EQ(messages_.shown.size(), 3u);
    EXPECT_EQ(messages_.shown[2].text, "Could not find file " + Path("\x8E\xAB\x8F\x91.dic"));
    ASSERT_FALSE(dlg.Picker.isNull());
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(dlg.WorkSlots[0].Path, "");

    press("sub/inner.dic");
    EXPECT_TRUE(dlg.Picker.isNull() || !dlg.Picker->isVisible());
    EXPECT_EQ(dlg.WorkSlots[0].Path, Path("sub/inner.dic"));
}

TEST_F(DialogsTest, PickerShowsHiddenFoldersAndFilesOnRequest) {
    std::filesystem::create_directories(dir_ / ".skk");
    Write(".skk/SKK-JISYO.S", "a /b/\n");
    Write(".hidden.dic", "a /b/\n");
    auto& dlg = Open();
    dlg.cmdSet->click();
    Dictpath& picker = *dlg.Picker;
    picker.SetDirectory(QString::fromStdString(dir_.string()));
    EXPECT_TRUE(picker.Dir1->findItems(".skk", Qt::MatchEndsWith).isEmpty());
    EXPECT_TRUE(picker.File1->findItems(".hidden.dic", Qt::MatchExactly).isEmpty());
    picker.File1->setCurrentItem(picker.File1->findItems("MOJIKORO.LST", Qt::MatchExactly).front());

    picker.chkHidden->click();
    EXPECT_EQ(picker.Dir1->findItems(".skk", Qt::MatchEndsWith).size(), 1);
    EXPECT_EQ(picker.File1->findItems(".hidden.dic", Qt::MatchExactly).size(), 1);
    ASSERT_NE(picker.File1->currentItem(), nullptr);  // the choice survives the new listing
    EXPECT_EQ(picker.File1->currentItem()->text(), "MOJIKORO.LST");
    picker.chkHidden->click();
    EXPECT_TRUE(picker.Dir1->findItems(".skk", Qt::MatchEndsWith).isEmpty());

    // A hidden file typed by name is shown and taken, the check box set to show it.
    picker.txtPath->setText(QString::fromStdString(Path(".skk/SKK-JISYO.S")));
    QTest::keyClick(picker.txtPath, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dlg.WorkSlots[0].Path, Path(".skk/SKK-JISYO.S"));
}

// The picker opens in the folder of the selected slot's file; for an empty slot, where the
// last file was picked, else where the last registered slot's file is.
TEST_F(DialogsTest, PickerStartsWhereTheLastSlotsFileWas) {
    std::filesystem::create_directories(dir_ / "a");
    std::filesystem::create_directories(dir_ / "b");
    state_.Slot(2) = DictSlot{Write("a/first.dic", "x\r\n"), "", "SJIS", ""};
    state_.Slot(5) = DictSlot{Write("b/second.dic", "x\r\n"), "", "SJIS", ""};
    auto& dlg = Open();
    const auto opened = [&](int slot) {
        dlg.optDict[static_cast<std::size_t>(slot - 1)]->click();
        dlg.cmdSet->click();
        const std::string where = dlg.Picker->DirectoryPathForTest().toStdString();
        dlg.Picker->close();
        QApplication::processEvents();
        return where;
    };
    EXPECT_EQ(opened(2), (dir_ / "a").string());
    EXPECT_EQ(opened(7), (dir_ / "b").string());

    Write("sub.dic", "x\r\n");
    dlg.optDict[6]->click();
    dlg.cmdSet->click();
    dlg.Picker->SetDirectory(QString::fromStdString(dir_.string()));
    dlg.Picker->File1->setCurrentItem(
        dlg.Picker->File1->findItems("sub.dic", Qt::MatchExactly).front());
    dlg.Picker->ClickOK();
    QApplication::processEvents();
    EXPECT_EQ(opened(8), dir_.string());
}

TEST_F(DialogsTest, EscIsCancel) {
    const std::string iniBefore = Read("MOJIKORO.INI");
    auto& dlg = Open();
    TypeDescription("changed");
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QApplication::processEvents();
    // Stricter than the check for Cancel above: once the queued events have run, the dialog must
    // be destroyed, not just hidden.
    EXPECT_TRUE(dialog_.isNull());
    EXPECT_EQ(state_.Slot(1).Description, "");
    EXPECT_EQ(Read("MOJIKORO.INI"), iniBefore);
}

// A file to write, the place of its sample and the encoding button that must be on after the
// picker's OK.
struct GuessCase {
    const char* name;
    std::string bytes;
    double fraction;
    int button;
};

TEST_F(DialogsTest, PickerGuessesTheEncodingFromASampleInsideTheFile) {
    const std::string sjisLine = "\x93\xfa\x96\x7b\x8c\xea /japanese/\r\n";
    // A JIS line has 25 bytes, so 30 of them make 750. The fraction 0.9999 rounds to 750 and the
    // 300-byte sample moves back to 450, which is again the start of a line with its escape
    // sequence.
    const std::string jisLine = "\x1b$BF|K\\8l\x1b(B /japanese/\r\n";
    std::string sjis, jis;
    for (int i = 0; i < 30; ++i) sjis += sjisLine, jis += jisLine;
    // For euc.dic 12 * 0.9 rounds to 11, and the 5-byte sample moves back to offset 7. That is the
    // second byte of a kanji, so the guess must also hold when a sample begins in the middle of a
    // character.
    const std::vector<GuessCase> cases = {
        {"sjis.dic", sjis, 0.0, 0},
        {"jis.dic", jis, 0.9999, 1},                   // the sample is moved back inside the file
        {"euc.dic", kEucSample + kEucSample, 0.9, 2},  // 12 bytes: a 5-byte sample
        {"two.dic", "\xc6\xfc", 0.0, 3},               // 2 bytes: no sample
        {"one.dic", "\xc6", 0.0, 3},
        {"empty.dic", "", 0.0, 3},
    };
    auto& dlg = Open();
    for (const auto& c : cases) {
        Write(c.name, c.bytes);
        // Back to button 0, so that a guess that is not made cannot pass on the button left by the
        // case before.
        dlg.optEnc[0]->click();
        fraction_ = c.fraction;
        dlg.cmdSet->click();
        Dictpath& picker = *dlg.Picker;
        picker.SetDirectory(QString::fromStdString(dir_.string()));
        picker.File1->setCurrentItem(picker.File1->findItems(c.name, Qt::MatchExactly).front());
        picker.ClickOK();
        QApplication::processEvents();
        EXPECT_TRUE(dlg.optEnc[c.button]->isChecked()) << c.name;
        EXPECT_EQ(dlg.WorkSlots[0].Path, Path(c.name));
    }
    // Files too small for a sample, even an empty one, are registered without a message.
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(DialogsTest, ManageCommandReportsAMissingRegisteredFileAndHidesItsItem) {
    const std::string kept = Write("kept.dic", "a\r\nb\r\n");
    Write("MOJIKORO.INI", "[Dictionaries]\r\nDictionary2 Path=" + programDir_ + "gone.dic\r\n" +
                              "Dictionary3 Path=" + kept + "\r\n");
    QPointer<ManageDict> open;
    ManageDict* shown = RunManageDictionaries(open, Context(), nullptr);
    dialog_ = shown;
    EXPECT_TRUE(shown->isVisible());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text,
              "Could not find file " + programDir_ + "gone.dic\r\nPlease reset the path");
    EXPECT_EQ(messages_.shown[0].icon, platform::MessageIcon::Exclamation);
    ASSERT_TRUE(menu_.has_value());
    EXPECT_FALSE(menu_->extdict[1].visible);
    EXPECT_TRUE(menu_->extdict[2].visible);
    // The missing file is forgotten in the settings file too; the one found is kept.
    EXPECT_EQ(settings_.ReadSetting("Dictionary2 Path", "?"), "");
    EXPECT_EQ(settings_.ReadSetting("Dictionary3 Path", "?"), kept);
    // A second command shows the same dialog, with no message about the forgotten slot.
    EXPECT_EQ(RunManageDictionaries(open, Context(), nullptr), shown);
    EXPECT_EQ(messages_.shown.size(), 1u);
}

// ---- the word-list half --------------------------------------------------------------

// A list name that is a FIFO, or a link to one, is not a list: the combo is filled without
// waiting for a writer.
TEST_F(DialogsTest, ComboSkipsFifosAndLinksToThemWithoutBlocking) {
    const testing::FifoTrap fifo(Path("PIPE.LST"));
    // The link's own type is not FIFO, so the check has to look at its target.
    std::filesystem::create_symlink(Path("PIPE.LST"), Path("LINK.LST"));
    Open();
    EXPECT_EQ(Entries(), std::vector<std::string>{std::string("MOJIKORO") + "   "});
    EXPECT_FALSE(fifo.Blocked());
}

TEST_F(DialogsTest, ComboListsHeaderFilesInAnyCaseAndPreselectsTheCurrentList) {
    // Two files with the header besides MOJIKORO.LST, then three that must stay out: one with
    // another first line, one with no line at all and one with the wrong extension.
    Write("AB.LST", kHeader + "  Animals\r\ninu dog\r\n");
    Write("cd.lst", kHeader + "\r\n");
    Write("NOTES.LST", "Just some notes\r\n");
    Write("EMPTY.LST", "");
    Write("OTHER.TXT", kHeader + "\r\n");
    // Set before Open(), because the dialog takes the current list from the state when it is made.
    state_.WordListName = "AB.LST";
    auto& dlg = Open();

    // Names are ordered by byte value, so the lower-case cd comes after MOJIKORO, and they keep
    // the case of the file.
    const std::vector<std::string> expected = {
        std::string("AB      ") + "   " + "Animals",
        std::string("MOJIKORO") + "   ",
        std::string("cd      ") + "   ",
    };
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(ToSjis(dlg.cmbWLlist->currentText()), expected[0]);
    EXPECT_EQ(dlg.WorkListName, "AB.LST");
    EXPECT_EQ(dlg.lblWordlist->text(), "AB.LST");
    EXPECT_EQ(BoxText(), kHeader + "  Animals\ninu dog\n");
    // Selecting the list at start saved nothing.
    EXPECT_EQ(Read("AB.LST"), kHeader + "  Animals\r\ninu dog\r\n");
    EXPECT_TRUE(messages_.shown.empty());
}

// Viewing a list writes nothing: Done, Edit... and choosing another list leave an unedited
// list's file as it was, however often.
TEST_F(DialogsTest, AListThatWasNotEditedIsNeverWritten) {
    Write("AB.LST", kHeader + "  Animals\r\n");
    const std::string original = Read("MOJIKORO.LST");
    // A save adds a CR LF at the end of the list, so a write that should not happen would make the
    // file differ from the original.
    for (int i = 0; i < 3; ++i) {
        Open().cmdDone->click();
        QApplication::processEvents();
    }
    auto& dlg = Open();
    ChooseList("AB ");
    ChooseList("MOJIKORO");
    dlg.cmdEdit->click();
    EXPECT_EQ(Read("MOJIKORO.LST"), original);
    EXPECT_EQ(Read("AB.LST"), kHeader + "  Animals\r\n");
}

// Lines the list gained outside the dialog while it was open (Add to word list, the editor
// of Edit...) survive Done: untouched they are simply not overwritten, and with an edit in
// the dialog they are appended to the edited text.
TEST_F(DialogsTest, DoneNeverLosesLinesAddedOutsideTheDialog) {
    const std::string outside = kHeader + "\r\nneko cat\r\ninu dog\r\n";
    Open();
    // Written while the dialog is open, so the box still holds the older text without "inu dog".
    Write("MOJIKORO.LST", outside);
    dialog_->cmdDone->click();
    QApplication::processEvents();
    EXPECT_EQ(Read("MOJIKORO.LST"), outside);

    auto& dlg = Open();
    Write("MOJIKORO.LST", outside + "tori bird\r\n");
    // The box ends with a line break, so the end is an empty last line. "kame turtle" goes there
    // without a break of its own, the save adds the CR LF, and "tori bird", which is in the file
    // but was not there at reading, follows.
    dlg.txtWordlist->moveCursor(QTextCursor::End);
    dlg.txtWordlist->insertPlainText("kame turtle");
    dlg.cmdDone->click();
    EXPECT_EQ(Read("MOJIKORO.LST"),
              kHeader + "\r\nneko cat\r\ninu dog\r\nkame turtle\r\ntori bird\r\n");
}

TEST_F(DialogsTest, ChoosingAnotherListSavesTheOneLeftAndDoneMakesItCurrent) {
    Write("AB.LST", kHeader + "  Animals\r\n");
    auto& dlg = Open();
    dlg.txtWordlist->selectAll();
    dlg.txtWordlist->insertPlainText(FromSjis(kHeader + "\nneko cat\ninu dog"));
    ChooseList("AB ");
    EXPECT_EQ(Read("MOJIKORO.LST"), kHeader + "\r\nneko cat\r\ninu dog\r\n");
    EXPECT_EQ(dlg.WorkListName, "AB.LST");
    EXPECT_EQ(BoxText(), kHeader + "  Animals\n");
    EXPECT_EQ(state_.WordListName, "MOJIKORO.LST");
    dlg.cmdDone->click();
    EXPECT_EQ(state_.WordListName, "AB.LST");
    ASSERT_TRUE(menu_.has_value());
    EXPECT_EQ(platform::EnglishText(menu_->wordlistCaption), "&Word List - AB.LST");
}

TEST_F(DialogsTest, ListsUpTo65535BytesLoadAndLargerOnesAreRefusedAndNeverWritten) {
    // Builds a list of exactly the given size. Header and CR LF take 21 bytes and the last CR LF
    // 2, so 65535 needs 65512 letters. The size must be at least 23, or the unsigned subtraction
    // wraps around.
    const auto sized = [](std::size_t size) {
        std::string text = kHeader + "\r\n";
        text += std::string(size - text.size() - 2, 'w') + "\r\n";
        return text;
    };
    const std::string fits = sized(65535);
    const std::string big = sized(65536);
    Write("FITS.LST", fits);
    Write("BIG.LST", big);
    auto& dlg = Open();

    ChooseList("FITS");
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(BoxText().size(), 65535u - 2);  // CR LF pairs shown as single line breaks
    ChooseList("BIG");
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Word List BIG.LST too large to handle!");
    EXPECT_EQ(messages_.shown[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(BoxText().size(), 65535u - 2);  // still the previous list
    // The box still shows FITS while BIG is the chosen list. Being read-only, it can take no edit
    // that would then be saved under the wrong name.
    EXPECT_TRUE(dlg.txtWordlist->isReadOnly());
    dlg.cmdDone->click();

    EXPECT_EQ(Read("BIG.LST"), big);
    EXPECT_EQ(Read("FITS.LST"), fits);  // left unedited: not written
    // A list too large to show can still be made the current one.
    EXPECT_EQ(state_.WordListName, "BIG.LST");
}

TEST_F(DialogsTest, ATooLargeCurrentListIsReportedOnceAtOpening) {
    Write("MOJIKORO.LST", kHeader + "\r\n" + std::string(70000, 'w'));
    const std::string before = Read("MOJIKORO.LST");
    // Done follows at once, so the single message below shows that closing does not report the
    // list a second time.
    Open().cmdDone->click();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Word List MOJIKORO.LST too large to handle!");
    EXPECT_EQ(Read("MOJIKORO.LST"), before);
}

TEST_F(DialogsTest, EditCommitsThenStartsTheEditorWithTheListAsOneArgument) {
    auto& dlg = Open();
    dlg.optDict[0]->click();
    TypeDescription("first");
    // Edit does the work of Done first, so the slots and the menu are up to date before the editor
    // starts.
    dlg.cmdEdit->click();
    QApplication::processEvents();

    ASSERT_EQ(launcher_.started.size(), 1u);
    EXPECT_EQ(launcher_.started[0].program, "fake-editor");
    EXPECT_EQ(launcher_.started[0].args, std::vector<std::string>{Path("MOJIKORO.LST")});
    EXPECT_EQ(state_.Slot(1).Description, "first");
    EXPECT_TRUE(menu_.has_value());
    EXPECT_TRUE(dialog_.isNull() || !dialog_->isVisible());
}

TEST_F(DialogsTest, EditWithoutAnEditorSaysNotepadNotFoundAndStaysOpen) {
    launcher_.canStart = false;
    // With no editor set the command falls back to xdg-open, and the launcher then refuses that as
    // well.
    editor_ = nullptr;
    auto& dlg = Open();
    dlg.cmdEdit->click();
    QApplication::processEvents();

    ASSERT_EQ(launcher_.started.size(), 1u);
    EXPECT_EQ(launcher_.started[0].program, "xdg-open");
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Notepad not found");
    EXPECT_EQ(messages_.shown[0].icon, platform::MessageIcon::Stop);
    // After a failed start the dialog has to survive the queued events. Stopping here keeps the
    // next line from using a null pointer.
    ASSERT_FALSE(dialog_.isNull());
    EXPECT_TRUE(dialog_->isVisible());
}

// ---- Create Word List ----------------------------------------------------------------

TEST_F(DialogsTest, NewListIsCreatedAndJoinsTheComboUnselected) {
    auto& dlg = Open();
    dlg.cmdNew->click();
    ASSERT_FALSE(dlg.Creator.isNull());
    fmrAddlist& add = *dlg.Creator;
    EXPECT_EQ(add.windowTitle(), "Create Word List");
    // OK stays off until there is a name.
    EXPECT_FALSE(add.cmdOK->isEnabled());
    add.txtName->setFocus();
    // Typed keys pass through the box's filter: letters become capitals and the blank is dropped.
    QTest::keyClicks(add.txtName, "bi rd");
    EXPECT_EQ(add.txtName->text(), "BIRD");
    EXPECT_TRUE(add.cmdOK->isEnabled());
    add.txtDesc->setPlainText("  Birds of Japan ");
    add.cmdOK->click();
    QApplication::processEvents();

    EXPECT_EQ(Read("BIRD.LST"), kHeader + "  Birds of Japan\r\n");
    EXPECT_EQ(Entries().front(), "BIRD   Birds of Japan");
    // The new list joins the combo, but the list being worked on and the box stay as they were.
    EXPECT_EQ(dlg.WorkListName, "MOJIKORO.LST");
    EXPECT_EQ(ToSjis(dlg.cmbWLlist->currentText()), std::string("MOJIKORO") + "   ");
    EXPECT_TRUE(dlg.Creator.isNull() || !dlg.Creator->isVisible());
    // Picking the new entry shows the new list.
    ChooseList("BIRD");
    EXPECT_EQ(dlg.WorkListName, "BIRD.LST");
    EXPECT_EQ(BoxText(), kHeader + "  Birds of Japan\n");
}

TEST_F(DialogsTest, NameBoxTakesOnlyWhatMakesAPlainFileName) {
    auto& dlg = Open();
    dlg.cmdNew->click();
    fmrAddlist& add = *dlg.Creator;
    add.txtName->setFocus();
    QTest::keyClicks(add.txtName, "a./b\\c:d");
    EXPECT_EQ(add.txtName->text(), "ABCD");
    // One beep for each refused key: the dot, the slash, the backslash and the colon.
    EXPECT_EQ(beeper_.beeps, 4);
    QTest::keyClicks(add.txtName, "efghijk");
    // Four letters were there already, so E to H fill the eight places and the last three keys are
    // dropped.
    EXPECT_EQ(add.txtName->text(), "ABCDEFGH");
}

// Enter presses OK, the default button, from either box, and is never put into a box.
TEST_F(DialogsTest, EnterInEitherBoxOfANewListPressesOk) {
    // The first round presses Enter in the name box, the second in the description box; each makes
    // a list of its own name.
    for (const bool inDescription : {false, true}) {
        auto& dlg = Open();
        dlg.cmdNew->click();
        // OK may destroy this dialog, so the test watches it through a QPointer rather than a
        // reference.
        QPointer<fmrAddlist> add = dlg.Creator;
        add->txtName->setFocus();
        QTest::keyClick(add->txtName, Qt::Key_Return);  // no name yet: OK is off
        EXPECT_TRUE(add->isVisible());
        const QString name = inDescription ? QStringLiteral("DESC") : QStringLiteral("NAME");
        QTest::keyClicks(add->txtName, name);
        add->txtDesc->setPlainText(QStringLiteral("one line"));
        QWidget* box = inDescription ? static_cast<QWidget*>(add->txtDesc) : add->txtName;
        box->setFocus();
        // Key_Enter is the key of the number pad, Key_Return above the one of the main block; both
        // must work.
        QTest::keyClick(box, Qt::Key_Enter);
        QApplication::processEvents();
        EXPECT_TRUE(add.isNull() || !add->isVisible()) << name.toStdString();
        // The description ends right after "one line", so the Enter key left no line break in it.
        EXPECT_EQ(Read(name.toStdString() + ".LST"), kHeader + "  one line\r\n");
        // Open() does not remove an old dialog, so each round clears its own away.
        delete dialog_;
    }
}

TEST_F(DialogsTest, ANameOfAnExistingListIsRefusedAndTheListKept) {
    // File names on Linux usually differ by case, so the system would allow BIRDS.LST beside
    // birds.lst. The dialog itself has to compare without case.
    Write("birds.lst", kHeader + "  mine\r\nsuzume sparrow\r\n");
    auto& dlg = Open();
    dlg.cmdNew->click();
    fmrAddlist& add = *dlg.Creator;
    add.txtName->setText("BIRDS");
    add.cmdOK->click();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "Word List BIRDS.LST already exists!");
    EXPECT_TRUE(add.isVisible());
    EXPECT_EQ(Read("birds.lst"), kHeader + "  mine\r\nsuzume sparrow\r\n");
    // The refusal must come before the new file is made, not after.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("BIRDS.LST"))));

    add.txtName->setText("MOJIKORO");
    add.cmdOK->click();
    // The messages add up over the test, so the second refusal is the last one.
    EXPECT_EQ(messages_.shown.back().text, "Word List MOJIKORO.LST already exists!");
    EXPECT_EQ(Read("MOJIKORO.LST"), kHeader + "\r\nneko cat\r\n");
}

TEST_F(DialogsTest, DescriptionOfANewListHoldsSixtyBytesOnOneLine) {
    auto& dlg = Open();
    dlg.cmdNew->click();
    fmrAddlist& add = *dlg.Creator;
    add.txtDesc->setFocus();
    QTest::keyClicks(add.txtDesc, QString(65, QLatin1Char('d')));
    EXPECT_EQ(add.txtDesc->toPlainText().size(), 60);
    // No name has been entered, so OK is off and Return can neither close the dialog nor add a
    // line.
    QTest::keyClick(add.txtDesc, Qt::Key_Return);
    EXPECT_FALSE(add.txtDesc->toPlainText().contains(QLatin1Char('\n')));
    // Text set as a whole does not pass through the key handling; its line break is turned into a
    // blank.
    add.txtDesc->setPlainText("two\nlines");
    EXPECT_EQ(add.txtDesc->toPlainText(), "two lines");
}

// A paste longer than a box's limit inserts what fits, cut between characters.
TEST_F(DialogsTest, APasteLongerThanTheLimitInsertsWhatFits) {
    auto& dlg = Open();
    const QString kana = QString(20, QChar(0x3042));  // 2 bytes each
    dlg.txtDesc->setFocus();
    QTest::keyClicks(dlg.txtDesc, QStringLiteral("abc"));
    // The caret goes to the front, so the paste lands before "abc" and the text behind it must
    // count against the limit too.
    dlg.txtDesc->home(false);
    dlg.txtDesc->insert(kana);  // 30 - 3 = 27 bytes left: 13 kana
    EXPECT_EQ(dlg.txtDesc->text(), QString(13, QChar(0x3042)) + QStringLiteral("abc"));
    // The caret stands after the last kana that fitted, counted in characters, not bytes.
    EXPECT_EQ(dlg.txtDesc->cursorPosition(), 13);

    dlg.cmdNew->click();
    fmrAddlist& add = *dlg.Creator;
    add.txtDesc->setFocus();
    QTest::keyClicks(add.txtDesc, QStringLiteral("x"));
    // 40 kana are 80 bytes. 29 of them take 58 of the 59 bytes left, and a thirtieth would be
    // split.
    add.txtDesc->insertPlainText(kana + kana);  // 59 bytes left: 29 kana
    EXPECT_EQ(add.txtDesc->toPlainText(), QStringLiteral("x") + QString(29, QChar(0x3042)));
    QTest::keyClicks(add.txtDesc, QStringLiteral("y"));  // the 60th byte still fits
    EXPECT_EQ(ToSjis(add.txtDesc->toPlainText()).size(), 60u);
}

}  // namespace
}  // namespace mojikoro::lookup
