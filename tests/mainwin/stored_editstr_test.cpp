// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "mainwin/editstr.h"
#include "platform/atomic_file.h"
#include "tests/doubles/fake_services.h"
#include "tests/platform/temp_dir.h"

namespace mojikoro::mainwin {
namespace {

// Held as a std::string so that expected file texts can be built with +. A record starts with the
// separator, so "a" and "b" give SEP + "a" + SEP + "b".
const std::string SEP(StoredStringSeparator);

class EditstrDialog : public ::testing::Test {
  protected:
    testing::TempDir dir;
    std::string path = dir.File("MOJIKORO.STR");
    StoredStrings strings;
    StoredMenu menu = StoredMenuAtDesign();
    int changed = 0;
    Editstr dialog{strings, path, [this](bool) {
                       ++changed;
                       menu = StoredMenuAfterEdit(strings);
                   }};

    // Fills positions from 1 upwards and saves them. Positions past the given texts keep what they
    // had, which is nothing in a fresh fixture. A failed ASSERT leaves only this helper, not the
    // calling test.
    void Store(std::initializer_list<std::string> texts) {
        int n = 1;
        for (const auto& t : texts) strings[n++] = t;
        ASSERT_TRUE(SaveStoredStrings(path, strings));
    }
    std::string FileText() const { return platform::ReadWholeFile(path).value_or("<none>"); }
    QStringList Lines() const {
        QStringList lines;
        for (int i = 0; i < dialog.List1->count(); ++i) lines << dialog.List1->item(i)->text();
        return lines;
    }
    // Reads the selection and not the current row, because clearSelection can leave a current row
    // behind. The result is -1 when nothing is selected.
    int SelectedRow() const {
        auto items = dialog.List1->selectedItems();
        return items.isEmpty() ? -1 : dialog.List1->row(items.first());
    }
    void Select(int row) { dialog.List1->setCurrentRow(row); }
    void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
};

TEST_F(EditstrDialog, ControlsCaptionsAndModeless) {
    EXPECT_EQ(dialog.windowTitle(), "Stored String Edit");
    EXPECT_FALSE(dialog.isModal());
    const std::vector<std::pair<const char*, const char*>> buttons = {
        {"cmdUp", "&Up"},       {"cmdDown", "D&own"}, {"cmdDelete", "D&elete"},
        {"cmdClear", "C&lear"}, {"cmdDone", "&Done"}, {"cmdCancel", "&Cancel"}};
    for (const auto& [name, caption] : buttons) {
        auto* b = dialog.findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), caption);
    }
    EXPECT_TRUE(dialog.cmdDone->isDefault());
    EXPECT_NE(dialog.findChild<QListWidget*>("List1"), nullptr);
    EXPECT_NE(dialog.findChild<QLabel*>("Label1"), nullptr);
    // A close box (it cancels), but no minimise or maximise button.
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// The list shortens long strings and the label does not: 21 characters are listed whole, 36 become
// the first 32 and three dots, and the label shows all 36.
TEST_F(EditstrDialog, LoadListsLinesSelectsFirstAndShowsFullText) {
    const std::string s21(21, 'b'), s36(36, 'c');
    Store({"first", s21, s36});
    dialog.Open();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Lines(), (QStringList{"first", QString(21, 'b'), QString(32, 'c') + "..."}));
    EXPECT_EQ(dialog.Count, 3);
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(dialog.Label1->text(), "first");
    Select(2);
    EXPECT_EQ(dialog.Label1->text(), QString(36, 'c'));
    // OrderMap[p] is the position, at opening, of the string now on line p; 0 means there is no
    // such line. Straight after opening, three strings give 1, 2, 3 and then zeros.
    for (int p = 1; p <= 10; ++p) EXPECT_EQ(dialog.OrderMap[p], p <= 3 ? p : 0);
}

// Nothing stored still counts as one line, because string one is listed even when it is empty.
TEST_F(EditstrDialog, EmptyListShowsOneEmptyLine) {
    dialog.Open();
    EXPECT_EQ(Lines(), QStringList{""});
    EXPECT_EQ(dialog.Count, 1);
}

TEST_F(EditstrDialog, UpOnFirstDownOnLastAndDeleteWithoutSelectionDoNothing) {
    Store({"a", "b"});
    dialog.Open();
    Click(dialog.cmdUp);
    EXPECT_EQ(Lines(), (QStringList{"a", "b"}));
    Select(1);
    Click(dialog.cmdDown);
    EXPECT_EQ(Lines(), (QStringList{"a", "b"}));
    // With no selected line the three buttons have nothing to act on, and the label is emptied
    // too.
    dialog.List1->clearSelection();
    Click(dialog.cmdDelete);
    Click(dialog.cmdUp);
    Click(dialog.cmdDown);
    EXPECT_EQ(Lines(), (QStringList{"a", "b"}));
    EXPECT_EQ(dialog.Label1->text(), "");
    EXPECT_EQ(dialog.OrderMap[1], 1);
    EXPECT_EQ(dialog.OrderMap[2], 2);
}

// The order map goes from 1 2 3 to 1 3 2 and then to 3 1 2. Done reads it as "new string 1 is old
// string 3", so "c" comes first in the strings, in the file and in the menu. The selection moves
// along with the line, so a further click would move the same string on.
TEST_F(EditstrDialog, ReorderThenDoneSavesAndReappliesMenu) {
    Store({"a", "b", "c"});
    dialog.Open();
    Select(2);
    Click(dialog.cmdUp);  // a c b
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(dialog.Label1->text(), "c");
    Select(0);
    Click(dialog.cmdDown);  // c a b
    EXPECT_EQ(Lines(), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(dialog.OrderMap[1], 3);
    EXPECT_EQ(dialog.OrderMap[2], 1);
    EXPECT_EQ(dialog.OrderMap[3], 2);
    Click(dialog.cmdDone);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(strings[1], "c");
    EXPECT_EQ(strings[3], "b");
    EXPECT_EQ(FileText(), SEP + "c" + SEP + "a" + SEP + "b");
    EXPECT_EQ(menu.Item(1).caption, "&1  c");
}

TEST_F(EditstrDialog, CancelAfterReorderingChangesNothing) {
    Store({"a", "b"});
    const std::string before = FileText();
    // The unary plus turns each lambda into a plain function pointer; without it the three would
    // have different types and could not share one list. Each pass opens the same dialog again, so
    // an order left over from the pass before would show up too.
    for (auto cancel : {+[](Editstr& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); },
                        +[](Editstr& d) { QTest::keyClick(d.List1, Qt::Key_Escape); },
                        +[](Editstr& d) { d.close(); }}) {
        dialog.Open();
        Select(1);
        Click(dialog.cmdUp);
        Click(dialog.cmdClear);
        cancel(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(strings[1], "a");
        EXPECT_EQ(strings[2], "b");
        EXPECT_EQ(FileText(), before);
        EXPECT_EQ(changed, 0);
    }
}

TEST_F(EditstrDialog, EnterPressesDone) {
    Store({"a", "b"});
    dialog.Open();
    Select(1);
    Click(dialog.cmdUp);
    // The key goes to the list, not to the button, so it has to travel up to the dialog and reach
    // the default button, cmdDone.
    QTest::keyClick(dialog.List1, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(FileText(), SEP + "b" + SEP + "a");
}

// The order map goes from 1 2 3 to 1 2 0 and then to 2 0 0: later entries move down and the freed
// one becomes 0.
TEST_F(EditstrDialog, DeleteSelectsLineAboveOrFirstOrNothing) {
    Store({"a", "b", "c"});
    dialog.Open();
    Select(2);
    Click(dialog.cmdDelete);  // a b, "b" selected
    EXPECT_EQ(Lines(), (QStringList{"a", "b"}));
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(dialog.Count, 2);
    EXPECT_EQ(dialog.OrderMap[3], 0);
    Select(0);
    Click(dialog.cmdDelete);  // b, first selected
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(dialog.Label1->text(), "b");
    EXPECT_EQ(dialog.OrderMap[1], 2);
    Click(dialog.cmdDelete);
    EXPECT_EQ(dialog.List1->count(), 0);
    EXPECT_EQ(SelectedRow(), -1);
    EXPECT_EQ(dialog.Label1->text(), "");
    Click(dialog.cmdDelete);  // nothing left: nothing happens
    EXPECT_EQ(dialog.Count, 0);
}

TEST_F(EditstrDialog, ClearAndDoneLeavesSeparatorAloneAndEmptyMenu) {
    Store({"a", "b"});
    dialog.Open();
    Click(dialog.cmdClear);
    EXPECT_EQ(dialog.List1->count(), 0);
    EXPECT_EQ(dialog.Label1->text(), "");
    Click(dialog.cmdDone);
    // An empty list is still written as one record, for an empty string one.
    EXPECT_EQ(FileText(), SEP);
    EXPECT_EQ(menu, StoredMenuAtDesign());
    EXPECT_EQ(LoadStoredStrings(path).strings, StoredStrings{});
}

TEST_F(EditstrDialog, NineStringsDeleteOneAndDoneEnablesAdd) {
    Store({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    EXPECT_FALSE(StoredMenuAfterLoad(LoadStoredStrings(path)).addEnabled);
    dialog.Open();
    // Row 4 is string 5, as rows count from 0 and positions from 1. Once it is deleted, "6" to "9"
    // move down by one and position 9 becomes free, which enables Add again.
    Select(4);
    Click(dialog.cmdDelete);
    Click(dialog.cmdDone);
    EXPECT_TRUE(menu.addEnabled);
    EXPECT_EQ(strings[5], "6");
    EXPECT_EQ(strings[9], "");
}

TEST_F(EditstrDialog, StringAddedWhileOpenSurvivesDone) {
    Store({"a", "b", "c"});
    dialog.Open();
    Select(2);
    Click(dialog.cmdUp);      // a c b
    Click(dialog.cmdDelete);  // a b: "c" deleted
    testing::FakeMessages messages;
    // The position is 4 and not 3: the deletion of "c" exists only in the dialog so far, and the
    // strings still hold all three. Done then puts down "a" and "b" and adds the newcomer behind
    // them, at position 3.
    ASSERT_EQ(AddStoredString(strings, "added", path, messages).position, 4);
    Click(dialog.cmdDone);
    EXPECT_EQ(strings[1], "a");
    EXPECT_EQ(strings[2], "b");
    EXPECT_EQ(strings[3], "added");
    EXPECT_EQ(strings[4], "");
    EXPECT_EQ(FileText(), SEP + "a" + SEP + "b" + SEP + "added");
    EXPECT_TRUE(menu.Item(3).visible);
}

TEST_F(EditstrDialog, OpenAgainWhileOpenKeepsUnfinishedChanges) {
    Store({"a", "b"});
    dialog.Open();
    Select(1);
    Click(dialog.cmdUp);
    // On a dialog that is already visible, Open must not reload the lines, or the move just made
    // would be lost.
    dialog.Open();
    EXPECT_EQ(Lines(), (QStringList{"b", "a"}));
    Click(dialog.cmdCancel);
    dialog.Open();  // a new opening starts from the stored strings
    EXPECT_EQ(Lines(), (QStringList{"a", "b"}));
}

TEST_F(EditstrDialog, GapFromFileIsListedSoNothingAfterItIsLost) {
    ASSERT_TRUE(platform::WriteFileAtomically(path, SEP + "abc" + SEP + SEP + "def"));
    strings = LoadStoredStrings(path).strings;
    dialog.Open();
    EXPECT_EQ(Lines(), (QStringList{"abc", "", "def"}));
    // Done closes the gap even though no line was moved: "def" goes from position 3 to 2, and the
    // empty record leaves the file.
    Click(dialog.cmdDone);
    EXPECT_EQ(strings[2], "def");
    EXPECT_EQ(FileText(), SEP + "abc" + SEP + "def");
}

TEST_F(EditstrDialog, ShiftJisTextShownDecoded) {
    Store({"\x83\x65\x83\x4c\x83\x58\x83\x67"});  // "テキスト" in Shift_JIS
    // The strings keep their Shift_JIS bytes; these eight bytes appear in the list as four Unicode
    // characters.
    dialog.Open();
    EXPECT_EQ(Lines(),
              QStringList{QString::fromUtf8("\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88")});
}

}  // namespace
}  // namespace mojikoro::mainwin
