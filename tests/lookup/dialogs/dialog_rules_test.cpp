// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs' decisions that need no widgets.

#include "lookup/dialogs/dialog_rules.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace mojikoro::lookup {
namespace {

// One row of the sampling table: a file size in bytes, the fraction of the file where the sample
// should start, and the range that must come back.
struct SampleCase {
    std::int64_t size;
    double fraction;
    SampleRange expected;
};

TEST(EncodingSampleRange, LiesInsideTheFileAndTinyFilesGiveNone) {
    // The expected lengths are size / 2 - 1 up to 300 bytes, with nothing below zero, and 300
    // above that. The offset is size times fraction, rounded, then pulled back until the sample
    // ends inside the file: for 300 and 0.999 the length is 149, so the start moves back to 300 -
    // 149 = 151.
    const std::vector<SampleCase> cases = {
        {0, 0.5, {0, 0}},           {1, 0.0, {0, 0}},
        {2, 0.9, {0, 0}},           {3, 0.5, {0, 0}},  // 3 / 2 - 1 = 0 bytes
        {4, 0.99, {3, 1}},                             // start 4 would lie past the end
        {300, 0.0, {0, 149}},       {300, 0.999, {151, 149}},
        {301, 0.0, {0, 300}},       {301, 0.5, {1, 300}},  // 150.5 rounds to 151, moved back to 1
        {10000, 0.25, {2500, 300}}, {10000, 0.9999, {9700, 300}},
    };
    for (const auto& c : cases) {
        const SampleRange got = EncodingSampleRange(c.size, c.fraction);
        EXPECT_EQ(got.offset, c.expected.offset) << "size " << c.size << " fraction " << c.fraction;
        EXPECT_EQ(got.length, c.expected.length) << "size " << c.size << " fraction " << c.fraction;
        // Checked apart from the table, so that a mistaken expected row cannot hide a sample that
        // runs past the end of the file.
        if (got.length > 0) {
            EXPECT_LE(got.offset + got.length, c.size);
        }
    }
}

// Buttons 0, 1 and 2 need a clear verdict for one encoding. The other rows, among them a mix of
// two encodings and a lone lead byte at the end, fall back to button 3.
TEST(GuessEncodingButton, NamesShiftJisJisEucAndElseAscii) {
    const struct {
        std::string sample;
        int button;
    } cases[] = {
        {"\x93\xfa\x96\x7b\x8c\xea", 0},   // Shift_JIS
        {"abc\x1b$BF|K\\8l\x1b(Bdef", 1},  // JIS
        {"\xc6\xfc\xcb\xdc\xb8\xec", 2},   // EUC
        {"plain ascii\r\n", 3},            // Ascii
        {"\x1b$@F|K\\\x1b(J", 3},          // OldJis
        {"\x1b$BF|\x1b(B\x93\xfa", 3},     // Multiple
        {"ab\x82", 3},                     // ShiftJisOrEuc
        {"", 3},                           // no sample
    };
    for (const auto& c : cases) EXPECT_EQ(GuessEncodingButton(c.sample), c.button) << c.sample;
}

// A stored name is trimmed but compared by case: " EUC " gives 2, while "euc" counts as unknown
// and gives 0.
TEST(EncodingButtons, MapBothWaysAndUnknownIsShiftJis) {
    EXPECT_EQ(EncodingForButton(0), "SJIS");
    EXPECT_EQ(EncodingForButton(1), "JIS");
    EXPECT_EQ(EncodingForButton(2), "EUC");
    EXPECT_EQ(EncodingForButton(3), "ASCII");
    EXPECT_EQ(ButtonForEncoding(" EUC "), 2);
    EXPECT_EQ(ButtonForEncoding("ASCII"), 3);
    EXPECT_EQ(ButtonForEncoding(""), 0);
    EXPECT_EQ(ButtonForEncoding("euc"), 0);
}

TEST(JoinPickerPath, AddsNoSeparatorAfterARoot) {
    EXPECT_EQ(JoinPickerPath("/", "DICT.TXT"), "/DICT.TXT");
    EXPECT_EQ(JoinPickerPath("/mnt/usb", "DICT.TXT"), "/mnt/usb/DICT.TXT");
    // A short directory that is not a root still gets its separator.
    EXPECT_EQ(JoinPickerPath("/ab", "x"), "/ab/x");
}

TEST(TypedPickerPath, HomeRelativeAndAbsolutePaths) {
    const struct {
        const char* typed;
        const char* path;
    } cases[] = {
        {"/usr/share/skk/SKK-JISYO.L", "/usr/share/skk/SKK-JISYO.L"},
        {"  /usr/share/edict/edict  ", "/usr/share/edict/edict"},
        {"~", "/home/u"},
        {"~/.skk/SKK-JISYO.S", "/home/u/.skk/SKK-JISYO.S"},
        {"dicts/edict", "/srv/dicts/edict"},
        {"~other/edict", "/srv/~other/edict"},  // another user's home is not looked up
        {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedPickerPath(c.typed, "/srv", "/home/u"), c.path) << c.typed;
    EXPECT_EQ(TypedPickerPath("edict", "/", "/home/u"), "/edict");
}

Slots WithPaths(std::initializer_list<std::pair<int, const char*>> paths) {
    Slots slots;
    for (const auto& [n, path] : paths) slots.at(static_cast<std::size_t>(n - 1)).Path = path;
    return slots;
}

TEST(PickerStartFile, OwnSlotThenLastPickedThenLastRegistered) {
    const Slots slots = WithPaths({{2, "/usr/share/skk/SKK-JISYO.L"}, {5, " /home/u/dic/edict "}});
    EXPECT_EQ(PickerStartFile(slots, 2, "/tmp/picked"), "/usr/share/skk/SKK-JISYO.L");
    EXPECT_EQ(PickerStartFile(slots, 3, "/tmp/picked"), "/tmp/picked");
    EXPECT_EQ(PickerStartFile(slots, 3, ""), "/home/u/dic/edict");
    EXPECT_EQ(PickerStartFile(slots, 9, " "), "/home/u/dic/edict");
    EXPECT_EQ(PickerStartFile(Slots{}, 1, ""), "");
}

TEST(NewlyRegisteredSlots, NewOrChangedPathsOnly) {
    const Slots before = WithPaths({{1, "/d/skk"}, {2, "/d/edict"}, {3, "/d/old"}});
    const Slots after =
        WithPaths({{1, "/d/skk "}, {2, ""}, {3, "/d/new"}, {4, "/d/added"}, {9, "  "}});
    EXPECT_EQ(NewlyRegisteredSlots(before, after), (std::vector<int>{3, 4}));
    EXPECT_TRUE(NewlyRegisteredSlots(after, after).empty());
}

// An entry is the base name padded to eight bytes, three blanks, then the trimmed description of
// at most 30 bytes. The extension may be in either case, but the header must match exactly;
// without it there is no entry at all.
TEST(WordListComboEntry, PadsTheBaseAndCutsTheDescription) {
    const std::string kHeader29 = "Mojikoro Word List:" + std::string(29, 'k');
    EXPECT_EQ(WordListComboEntry("AB.LST", "Mojikoro Word List:  Animals"),
              std::string("AB      ") + "   " + "Animals");
    EXPECT_EQ(WordListComboEntry("MOJIKORO.LST", "Mojikoro Word List:"),
              std::string("MOJIKORO") + "   ");
    EXPECT_EQ(WordListComboEntry("X.lst", "Mojikoro Word List:" + std::string(40, 'd')),
              std::string("X       ") + "   " + std::string(30, 'd'));
    // Byte 30 would be the first half of a kanji: the cut is one byte shorter.
    EXPECT_EQ(WordListComboEntry("K.LST", kHeader29 + "\x8a\xbf\x8a\xbf"),
              std::string("K       ") + "   " + std::string(29, 'k'));
    EXPECT_EQ(WordListComboEntry("NOTE.LST", "Some notes"), std::nullopt);
    EXPECT_EQ(WordListComboEntry("NOTE.LST", "mojikoro word list:"), std::nullopt);
}

// The second argument is the number of bytes the tail takes, the third the limit for both. In the
// kana row 6 - 1 = 5 bytes are left, which would split the second kana, so 4 are kept. A tail
// longer than the limit leaves nothing rather than a negative room.
TEST(FitHeadToLimit, KeepsWhatTheTailLeavesRoomFor) {
    EXPECT_EQ(FitHeadToLimit("abcdef", 2, 6), "abcd");
    EXPECT_EQ(FitHeadToLimit("ab\x82\xa0\x82\xa0", 1, 6), "ab\x82\xa0");
    EXPECT_EQ(FitHeadToLimit("abc", 8, 6), "");
    EXPECT_EQ(FitHeadToLimit("abc", 0, 6), "abc");
}

// The result is the text to write, or nullopt when the file must be left alone. Three texts decide
// it: the box, the file as it was read and the file as it is now (nullopt if it is gone). Lines in
// the file now that were not there at reading are put after the box's text.
TEST(WordListSaveText, WritesOnlyAnEditAndKeepsWhatTheFileGainedMeanwhile) {
    const std::string read = "H\r\na 1\r\nb 2\r\n";
    struct Row {
        const char* name;
        bool edited;
        std::string box;
        std::optional<std::string> now;
        std::optional<std::string> written;
    };
    // In the doubled row the file was read with one "a 1" and now has two, so one copy is new. The
    // box holds just "H", so the user removed the old "a 1" and "b 2"; the new copy comes back and
    // the result is H, a 1.
    const Row rows[] = {
        {"unedited", false, "H\na 1\nb 2\n", read, std::nullopt},
        {"unedited, file changed", false, "H\na 1\nb 2\n", read + "c 3\r\n", std::nullopt},
        {"edited, file as read", true, "H\na 1\n", read, "H\r\na 1\r\n\r\n"},
        {"edited, file gone", true, "H\na 1", std::nullopt, "H\r\na 1\r\n"},
        {"edited, a line appended outside", true, "H\na 1\nx 9", read + "c 3\r\n",
         "H\r\na 1\r\nx 9\r\nc 3\r\n"},
        // The editor rewrote the file with LF line ends and a new line in the middle.
        {"edited, rewritten outside", true, "H\na 1\nb 2\n", "H\nz 0\na 1\nb 2\n",
         "H\r\na 1\r\nb 2\r\nz 0\r\n"},
        // A second copy of a line that was there is new; lines removed outside stay removed
        // only if the user removed them too.
        {"edited, a line doubled outside", true, "H", read + "a 1\r\n", "H\r\na 1\r\n"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(WordListSaveText(r.edited, r.box, read, r.now), r.written) << r.name;
    }
}

// An empty file has no first line (nullopt), while a file that starts with a line break has an
// empty one.
TEST(FirstLine, EndsAtCrOrLfAndAnEmptyFileHasNone) {
    EXPECT_EQ(FirstLine(""), std::nullopt);
    EXPECT_EQ(FirstLine("abc\r\ndef"), "abc");
    EXPECT_EQ(FirstLine("abc\ndef"), "abc");
    EXPECT_EQ(FirstLine("\r\n"), "");
    EXPECT_EQ(FirstLine("abc"), "abc");
}

// nullopt means the name is refused; an empty name is not refused here but comes back empty. Eight
// characters are the longest name taken. The row with a NUL gives its length, as the literal would
// otherwise end at "A".
TEST(NormaliseListName, UpperCasesDropsBlanksAndRefusesTheRest) {
    const struct {
        std::string typed;
        std::optional<std::string> name;
    } cases[] = {
        {"ab", "AB"},
        {"a b", "AB"},
        {"Word_1-x", "WORD_1-X"},
        {"ABCDEFGH", "ABCDEFGH"},
        {"ABCDEFGHI", std::nullopt},
        {"A.B", std::nullopt},
        {"A/B", std::nullopt},
        {"..", std::nullopt},
        {std::string("A\0B", 3), std::nullopt},
        {"\x82\xa0", std::nullopt},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NormaliseListName(c.typed), c.name) << c.typed;
}

// The problem as the English interface tells it; empty for none.
std::string ProblemText(std::string_view name, const std::vector<std::string>& existing) {
    const auto problem = NewListProblem(name, existing);
    return problem ? platform::EnglishText(*problem) : std::string();
}

TEST(NewListProblem, RefusesEmptyInvalidAndExistingNamesInAnyCase) {
    const std::vector<std::string> existing = {"MOJIKORO.LST", "ab.lst", "NOTES.TXT"};
    EXPECT_EQ(ProblemText("NEW", existing), "");
    EXPECT_EQ(ProblemText("NOTES", existing), "");
    EXPECT_EQ(ProblemText("MOJIKORO", existing), "Word List MOJIKORO.LST already exists!");
    EXPECT_EQ(ProblemText("AB", existing), "Word List AB.LST already exists!");
    EXPECT_NE(ProblemText("", existing), "");
    EXPECT_NE(ProblemText("A.B", existing), "");
    EXPECT_NE(ProblemText("../X", existing), "");
    EXPECT_NE(ProblemText("lower", existing), "");
}

// The two blanks stay even when the description is empty.
TEST(NewListHeader, HasTwoBlanksAndTheTrimmedDescription) {
    EXPECT_EQ(NewListHeader("  Birds  "), "Mojikoro Word List:  Birds");
    EXPECT_EQ(NewListHeader(""), "Mojikoro Word List:  ");
}

// An unset variable (nullptr) and an empty one both lead to xdg-open. The path has a blank in it,
// so splitting it as a shell would show up as two arguments.
TEST(EditorCommand, UsesTheVariableElseTheDesktopOpenerWithThePathAsOneArgument) {
    const std::string file = "/home/u/my lists/MOJIKORO.LST";
    const auto own = EditorCommand("/usr/bin/mousepad", file);
    EXPECT_EQ(own.program, "/usr/bin/mousepad");
    EXPECT_EQ(own.args, std::vector<std::string>{file});
    EXPECT_EQ(EditorCommand(nullptr, file).program, "xdg-open");
    EXPECT_EQ(EditorCommand("", file).program, "xdg-open");
    EXPECT_EQ(EditorCommand(nullptr, file).args, std::vector<std::string>{file});
}

// The box text keeps the file's last line break and the way back adds another CR LF, so two rounds
// leave two extra ones. This is why an unedited list must not be saved at all.
TEST(WordListText, EverySaveAddsOneCrLf) {
    const std::string file = "Mojikoro Word List:\r\n\x82\xa0 kana\r\nword\r\n";
    const std::string box = FileTextToBoxText(file);
    EXPECT_EQ(box, "Mojikoro Word List:\n\x82\xa0 kana\nword\n");
    const std::string once = BoxTextToFileText(box);
    EXPECT_EQ(once, file + "\r\n");
    EXPECT_EQ(BoxTextToFileText(FileTextToBoxText(once)), file + "\r\n\r\n");
    // Lone CR and LF start lines too; they are written back as CR LF.
    EXPECT_EQ(FileTextToBoxText("a\rb\nc"), "a\nb\nc");
}

}  // namespace
}  // namespace mojikoro::lookup
