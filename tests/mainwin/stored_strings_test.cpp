// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/stored_strings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "tests/doubles/fake_services.h"
#include "tests/platform/temp_dir.h"

namespace mojikoro::mainwin {
namespace {

// Three ESC bytes, as the case with four of them below shows: the first three separate and the
// fourth belongs to the next record.
const std::string SEP(StoredStringSeparator);

// Fills positions from 1 upwards and leaves the rest empty. Make({"abc", ""}) therefore equals
// Make({"abc"}), and only a count can tell the two files apart.
StoredStrings Make(std::initializer_list<std::string> texts) {
    StoredStrings s;
    int n = 1;
    for (const auto& t : texts) s[n++] = t;
    return s;
}

TEST(StoredStringsParse, RecordsOfTheFile) {
    struct Case {
        const char* name;
        std::string file;
        StoredStrings strings;
        // Records kept from the file, empty ones included, and at most nine.
        int count;
    };
    std::string eleven;
    for (int i = 1; i <= 11; ++i) eleven += SEP + "s" + std::to_string(i);
    // A separator starts a record, so one alone gives a count of 1, and a file that starts with
    // anything else gives 0 even if a separator follows. The text with a NUL passes its length, 6,
    // because a plain literal would end at the NUL. "\x1b" and "b" are separate literals because b
    // is a hex digit and would be read as part of the escape.
    const std::vector<Case> cases = {
        {"Empty file", "", {}, 0},
        {"Not beginning with separator", "abc" + SEP + "def", {}, 0},
        {"Separator alone", SEP, {}, 1},
        {"Two separators in a row", SEP + "abc" + SEP + SEP + "def", Make({"abc", "", "def"}), 3},
        {"Trailing separator", SEP + "abc" + SEP, Make({"abc", ""}), 2},
        {"Line ends and NUL kept", SEP + std::string("a\r\nb\0c", 6),
         Make({std::string("a\r\nb\0c", 6)}), 1},
        {"Eleven records keep nine", eleven,
         Make({"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"}), 9},
        {"Four ESC: leftmost separator",
         SEP + "a\x1b\x1b\x1b\x1b"
               "b",
         Make({"a",
               "\x1b"
               "b"}),
         2},
    };
    for (const auto& c : cases) {
        auto loaded = ParseStoredStrings(c.file);
        EXPECT_EQ(loaded.strings, c.strings) << c.name;
        EXPECT_EQ(loaded.count, c.count) << c.name;
    }
}

// Records run from string one to the last string that is not empty. String one has its record even
// when the whole list is empty, which is why {} gives one separator.
TEST(StoredStringsFormat, RecordForStringOneAndUpToLastUsed) {
    EXPECT_EQ(FormatStoredStrings({}), SEP);
    EXPECT_EQ(FormatStoredStrings(Make({"a", "b"})), SEP + "a" + SEP + "b");
    // An empty string between two others keeps its record: "def" is not lost.
    const auto gap = Make({"abc", "", "def"});
    EXPECT_EQ(FormatStoredStrings(gap), SEP + "abc" + SEP + SEP + "def");
    EXPECT_EQ(ParseStoredStrings(FormatStoredStrings(gap)).strings, gap);
}

class StoredFile : public ::testing::Test {
  protected:
    testing::TempDir dir;
    std::string path = dir.File("MOJIKORO.STR");
    testing::FakeMessages messages;

    std::string FileText() const { return platform::ReadWholeFile(path).value_or("<none>"); }
};

TEST_F(StoredFile, MissingFileLoadsNothingAndMenuStaysAsDesigned) {
    auto loaded = LoadStoredStrings(path);
    EXPECT_EQ(loaded.count, 0);
    EXPECT_EQ(StoredMenuAfterLoad(loaded), StoredMenuAtDesign());
}

TEST_F(StoredFile, ElevenRecordsLoseTheLastTwoAtTheNextSave) {
    std::string eleven;
    for (int i = 1; i <= 11; ++i) eleven += SEP + "s" + std::to_string(i);
    ASSERT_TRUE(platform::WriteFileAtomically(path, eleven));
    auto loaded = LoadStoredStrings(path);
    ASSERT_TRUE(SaveStoredStrings(path, loaded.strings));
    // The expected text is everything before the tenth record. The search cannot stop at "s1",
    // because a separator and not a 0 follows it there.
    EXPECT_EQ(FileText(), eleven.substr(0, eleven.find(SEP + "s10")));
}

TEST_F(StoredFile, AddAppendsRecordAndFillsFirstFreePosition) {
    // "one" exists only in memory, as nothing has been saved. Adding picks position 2 from the
    // list in memory but appends just its own record, so the file starts with "two".
    StoredStrings strings = Make({"one"});
    auto r = AddStoredString(strings, "two", path, messages);
    EXPECT_EQ(r.outcome, AddOutcome::Added);
    EXPECT_EQ(r.position, 2);
    EXPECT_EQ(strings[2], "two");
    EXPECT_EQ(FileText(), SEP + "two");  // appended to whatever was there (nothing)
    AddStoredString(strings, "three", path, messages);
    EXPECT_EQ(FileText(), SEP + "two" + SEP + "three");
    EXPECT_TRUE(messages.shown.empty());
}

// A full disk, as a file size limit makes it: writes fail with EFBIG (SIGXFSZ ignored).
class FullDisk {
  public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = old_;
        tiny.rlim_cur = 4;
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

// Every failed save tells once (until a save succeeds) and keeps the strings in memory; the
// next save writes them all, so a string added while the disk was full is not lost.
TEST_F(StoredFile, FailedSavesTellOnceAndTheNextSaveWritesEverything) {
    std::vector<std::string> told;
    platform::SetRefusedSaveReporter(
        [&told](const platform::Message& m) { told.push_back(platform::EnglishText(m)); });
    StoredStrings strings = Make({"one"});
    ASSERT_TRUE(SaveStoredStrings(path, strings));
    {
        const FullDisk full;
        const AddResult first = AddStoredString(strings, "two", path, messages);
        EXPECT_EQ(first.outcome, AddOutcome::Added);
        EXPECT_FALSE(first.saved);
        EXPECT_FALSE(AddStoredString(strings, "three", path, messages, true).saved);
        EXPECT_FALSE(SaveStoredStrings(path, strings));
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(path), std::string::npos) << told[0];
    EXPECT_EQ(strings, Make({"one", "two", "three"}));
    EXPECT_EQ(FileText(), SEP + "one");  // the old file, whole
    // The file is behind: the next Add writes the whole list, not its record alone.
    EXPECT_TRUE(AddStoredString(strings, "four", path, messages, true).saved);
    EXPECT_EQ(LoadStoredStrings(path).strings, Make({"one", "two", "three", "four"}));
    // Told again only after a save has succeeded since.
    {
        const FullDisk full;
        EXPECT_FALSE(SaveStoredStrings(path, strings));
    }
    EXPECT_EQ(told.size(), 2u);
    EXPECT_TRUE(messages.shown.empty());
    platform::SetRefusedSaveReporter({});
}

TEST_F(StoredFile, AddAfterClearAndDoneThenSaveRewritesWithNewStringFirst) {
    StoredStrings strings;
    ASSERT_TRUE(SaveStoredStrings(path, strings));  // Clear and Done
    EXPECT_EQ(FileText(), SEP);
    EXPECT_EQ(LoadStoredStrings(path).strings, StoredStrings{});
    AddStoredString(strings, "new", path, messages);
    // The lone separator already counts as an empty record, so a load at this point would put
    // "new" at position 2 although memory has it at 1. The save below brings the two together
    // again.
    EXPECT_EQ(FileText(), SEP + SEP + "new");  // a second record
    ASSERT_TRUE(SaveStoredStrings(path, strings));
    EXPECT_EQ(FileText(), SEP + "new");
}

TEST_F(StoredFile, AddDoesNothingForEmptyTextOrFullList) {
    StoredStrings strings;
    EXPECT_EQ(AddStoredString(strings, "", path, messages).outcome, AddOutcome::EmptyText);
    for (int n = 1; n <= 9; ++n) strings[n] = "x";
    EXPECT_EQ(AddStoredString(strings, "y", path, messages).outcome, AddOutcome::NoFreePosition);
    // Neither an empty text nor a full list gets as far as creating the file.
    EXPECT_FALSE(platform::FileExists(path));
}

TEST_F(StoredFile, TextTheFileCannotHoldIsRefusedWithMessage) {
    StoredStrings strings = Make({"keep"});
    ASSERT_TRUE(SaveStoredStrings(path, strings));
    // Three ESC in a row would be read as a separator. An ESC at the end is refused as well:
    // "ends\x1b" before the next separator makes four in a row, and the leftmost three would
    // split, leaving "ends" here and a stray ESC at the start of the next string.
    for (const std::string& text :
         {std::string("a\x1b\x1b\x1b"
                      "b"),
          std::string("\x1b\x1b\x1b"), std::string("ends\x1b"), std::string("ends\x1b\x1b")}) {
        messages.shown.clear();
        EXPECT_EQ(AddStoredString(strings, text, path, messages).outcome, AddOutcome::Refused);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, kUnstorableStringMessage);
        EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Exclamation);
    }
    EXPECT_EQ(strings, Make({"keep"}));
    EXPECT_EQ(FileText(), SEP + "keep");
}

TEST_F(StoredFile, StorableEscapesRoundTrip) {
    // JIS text with its escape sequences, and ESC pairs, come back as they went in.
    StoredStrings strings;
    const std::string jis = "\x1b$B$3$s\x1b(B";
    // ESC is allowed at the start of a text. A separator before "\x1b\x1bx" makes five ESC in a
    // row, and the parser takes the leftmost three, which leaves the text as it was.
    for (const std::string& t : {jis, std::string("\x1b\x1bx"),
                                 std::string("\x1b"
                                             "a")}) {
        ASSERT_TRUE(CanStoreString(t));
        AddStoredString(strings, t, path, messages);
    }
    // The file was made by appending alone, with no save, and still loads into the same positions.
    EXPECT_EQ(LoadStoredStrings(path).strings, strings);
}

TEST(StoredRestore, ShiftAppendsButClipboardGetsStringAlone) {
    const auto strings = Make({"one", "two"});
    auto plain = RestoreStoredString(strings, 2, "window", false);
    EXPECT_EQ(plain.windowText, "two");
    EXPECT_EQ(plain.clipboardText, "two");
    auto shifted = RestoreStoredString(strings, 2, "window", true);
    EXPECT_EQ(shifted.windowText, "windowtwo");
    EXPECT_EQ(shifted.clipboardText, "two");
}

// The limit of twenty bytes covers only the string: the number, the two spaces and the dots come
// on top. 20 bytes stay whole, and 21 become 20 and the dots.
TEST(StoredMenuCaption, TwentyBytesThenDots) {
    EXPECT_EQ(StoredMenuCaption(1, "short"), "&1  short");
    EXPECT_EQ(StoredMenuCaption(2, std::string(20, 'a')), "&2  " + std::string(20, 'a'));
    EXPECT_EQ(StoredMenuCaption(3, std::string(21, 'b')), "&3  " + std::string(20, 'b') + "...");
    EXPECT_EQ(StoredMenuCaption(4, ""), "&4  ");
}

// After a load the first count items are visible, so with three records the empty second one keeps
// its place and its number.
TEST(StoredMenu, AfterLoadWithEmptySecondString) {
    auto menu = StoredMenuAfterLoad(ParseStoredStrings(SEP + "abc" + SEP + SEP + "def"));
    EXPECT_TRUE(menu.separatorVisible);
    EXPECT_TRUE(menu.addEnabled);
    EXPECT_EQ(menu.Item(1).caption, "&1  abc");
    EXPECT_EQ(menu.Item(2).caption, "&2  ");
    EXPECT_EQ(menu.Item(3).caption, "&3  def");
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(menu.Item(n).visible, n <= 3) << n;
}

TEST(StoredMenu, SeparatorAloneShowsNothing) {
    // The count is 1 here, but string one is empty, and the menu stays as designed.
    EXPECT_EQ(StoredMenuAfterLoad(ParseStoredStrings(SEP)), StoredMenuAtDesign());
}

TEST(StoredMenu, NineStringsDisableAddUntilOneIsDeleted) {
    StoredStrings strings;
    for (int n = 1; n <= 9; ++n) strings[n] = "s" + std::to_string(n);
    LoadedStoredStrings loaded{strings, 9};
    EXPECT_FALSE(StoredMenuAfterLoad(loaded).addEnabled);

    // The menu grows one item at a time, as it does when strings are added. Add stays enabled up
    // to the eighth string and is disabled by the ninth.
    StoredMenu menu = StoredMenuAfterLoad({Make({"a"}), 1});
    StoredStrings grown = Make({"a"});
    for (int n = 2; n <= 9; ++n) {
        grown[n] = "x";
        ShowAddedInStoredMenu(menu, grown, n);
        EXPECT_EQ(menu.addEnabled, n < 9) << n;
        EXPECT_TRUE(menu.Item(n).visible);
    }
    grown[9].clear();
    // The menu after an edit is worked out from the strings alone, with no count, so the emptied
    // ninth string hides its item.
    auto edited = StoredMenuAfterEdit(grown);
    EXPECT_TRUE(edited.addEnabled);
    EXPECT_FALSE(edited.Item(9).visible);
}

TEST(StoredMenu, AfterEditShowsExactlyTheStoredOnes) {
    auto menu = StoredMenuAfterEdit({});
    EXPECT_FALSE(menu.separatorVisible);
    EXPECT_TRUE(menu.addEnabled);
    for (int n = 1; n <= 9; ++n) EXPECT_FALSE(menu.Item(n).visible);
    menu = StoredMenuAfterEdit(Make({"a", "b"}));
    EXPECT_TRUE(menu.separatorVisible);
    EXPECT_TRUE(menu.Item(2).visible);
    EXPECT_FALSE(menu.Item(3).visible);
}

// A line holds up to 35 bytes. At 36 it is cut to 32 and three dots, which makes 35 again; the cut
// moves back to 31 when it would split a character.
TEST(StoredList, LineAndCount) {
    EXPECT_EQ(StoredListLine(std::string(35, 'a')), std::string(35, 'a'));
    EXPECT_EQ(StoredListLine(std::string(36, 'a')), std::string(32, 'a') + "...");
    // Byte 32 would be the first half of a two-byte character.
    EXPECT_EQ(StoredListLine(std::string(31, 'a') + "\x88\xa4\x88\xa4\x88\xa4"),
              std::string(31, 'a') + "...");
    EXPECT_EQ(StoredListCount({}), 1);
    // The count is the position of the last string that is not empty, so the gap at 2 is included.
    EXPECT_EQ(StoredListCount(Make({"a", "", "c"})), 3);
}

TEST(StoredEdit, OrderMapAppliedWithoutGapsAndAdditionsKept) {
    const auto opened = Make({"a", "b", "c"});
    // order[new position] = position at opening, and 0 for none. Here opened[3] and then opened[1]
    // are taken, which gives "c", "a".
    StoredOrderMap order{};
    order[1] = 3;
    order[2] = 1;  // "b" deleted
    EXPECT_EQ(ApplyStoredEdit(opened, order, opened), Make({"c", "a"}));

    auto current = opened;
    // Position 4 differs from what it held at opening, which marks it as an addition. It goes
    // behind the ordered strings, even when the order is empty.
    current[4] = "added";  // Add in the main window while the dialog was open
    EXPECT_EQ(ApplyStoredEdit(opened, order, current), Make({"c", "a", "added"}));
    EXPECT_EQ(ApplyStoredEdit(opened, StoredOrderMap{}, current), Make({"added"}));  // after Clear

    const auto gap = Make({"a", "", "c"});
    // Index 0 is not a position; the order proper is 1, 2, 3.
    StoredOrderMap same{0, 1, 2, 3};
    auto filled = gap;
    // The order still names position 2, but that was empty at opening. It is therefore skipped
    // there, and the new text goes to the end instead of between "a" and "c".
    filled[2] = "added";  // Add filled the gap
    EXPECT_EQ(ApplyStoredEdit(gap, same, filled), Make({"a", "c", "added"}));
}

}  // namespace
}  // namespace mojikoro::mainwin
