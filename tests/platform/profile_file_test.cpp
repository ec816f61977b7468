// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/profile_file.h"

#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "tests/platform/temp_dir.h"

namespace mojikoro::platform {
namespace {

// Shared text of the read cases. It holds blanks around a key and its value, an empty value, a
// quoted value and a second section, so a case can tell a trimmed, empty or missing value apart.
const std::string kFile =
    "[Preferences]\r\n"
    "Window height= 1400\r\n"
    "Add ESC chars=False\r\n"
    "  Padded key  =  padded value \t\r\n"
    "Empty=\r\n"
    "Quoted=\"a b\"\r\n"
    "\r\n"
    "[Dictionaries]\r\n"
    "Word list name=MOJIKORO.LST\r\n"
    "Dictionary1 Path=\r\n";

// One read and the value it must give. The buffer size counts a place for a terminator, so at most
// buffer - 1 bytes come back: size 5 gives "MOJI" from "MOJIKORO.LST", and size 0 gives nothing.
struct ReadCase {
    const char* name;
    std::string section, key, def;
    std::size_t buffer;
    std::string expected;
};

// GoogleTest finds this overload through the type's namespace and shows the case name in place of
// the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, GivesValueOrDefault) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(GetProfileString(kFile, c.section, c.key, c.def, c.buffer), c.expected);
}

// An empty value must stay distinct from a missing key: "Empty" gives "" although the default is
// "dflt". The default is cut to the buffer as a found value is, so "abcdef" with size 4 gives
// "abc". The case names also become test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(
        ReadCase{"Plain", "Preferences", "Add ESC chars", "x", 255, "False"},
        ReadCase{"LeadingBlankOfNumberTrimmed", "Preferences", "Window height", "", 255, "1400"},
        ReadCase{"BlanksAroundKeyAndValueTrimmed", "Preferences", "Padded key", "", 255,
                 "padded value"},
        ReadCase{"SectionAndKeyIgnoreCase", "PREFERENCES", "add esc CHARS", "x", 255, "False"},
        ReadCase{"EmptyValueIsEmptyNotDefault", "Preferences", "Empty", "dflt", 255, ""},
        ReadCase{"MissingKeyGivesDefault", "Preferences", "Window width", "6240", 255, "6240"},
        ReadCase{"MissingSectionGivesDefault", "Nope", "Empty", "dflt", 255, "dflt"},
        ReadCase{"KeyOfOtherSectionNotSeen", "Dictionaries", "Add ESC chars", "d", 255, "d"},
        ReadCase{"QuotesArePartOfValue", "Preferences", "Quoted", "", 255, "\"a b\""},
        ReadCase{"CutToBufferLessOne", "Dictionaries", "Word list name", "", 5, "MOJI"},
        ReadCase{"DefaultCutToo", "Nope", "k", "abcdef", 4, "abc"},
        ReadCase{"ZeroBufferGivesNothing", "Preferences", "Add ESC chars", "x", 0, ""},
        ReadCase{"KeyIsWholeName", "Preferences", "Window", "d", 255, "d"}),
    [](const auto& info) { return std::string(info.param.name); });

// The search ends at the first section that matches without regard to case. The second header
// "[a]" therefore adds no keys to "[A]", and of two equal keys the first one counts.
TEST(ProfileReadLines, AcceptsLfOnlyAndFirstMatchWins) {
    const std::string text = "[A]\nk=1\nk=2\n[a]\nk=3\nother=4";
    EXPECT_EQ(GetProfileString(text, "a", "K", "", 255), "1");
    EXPECT_EQ(GetProfileString(text, "A", "other", "", 255), "");  // only the first [A] counts
    EXPECT_EQ(GetProfileString("[A]\nlast=no end", "A", "last", "", 255), "no end");
    // Reading drops a lone CR at the very end of the text. The write case
    // LoneCrAtEndStaysInLastLine shows that adding a key keeps such a byte in the file.
    EXPECT_EQ(GetProfileString("[A]\r\nlast=cut\r", "A", "last", "", 255), "cut");
}

// With a buffer of 255 one place goes to the terminator, so 254 of the 300 bytes remain.
TEST(ProfileReadLines, ValueOf300BytesCutTo254) {
    const std::string value(300, 'v');
    const std::string text = "[S]\r\nk=" + value + "\r\n";
    EXPECT_EQ(GetProfileString(text, "S", "k", "", 255), value.substr(0, 254));
}

// The whole text before and after one write. Comparing all of it shows a change to a neighbouring
// line, a blank or a line end, which reading the value back would miss.
struct WriteCase {
    const char* name;
    std::string before;
    std::string section, key, value;
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyTheKeysLine) {
    const WriteCase& c = GetParam();
    auto out = SetProfileString(c.before, c.section, c.key, c.value);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, c.after);
}

// A replaced line takes the caller's spelling of the key and loses the old blanks: "b = 2  "
// becomes "B= 5", while the header "[S]" and the "b" of "[T]" stay. Replacing keeps the line's own
// end, even when it has none. Adding ends an unfinished last line first, then writes the new lines
// with CR LF. A new key goes before the blank lines that close its section. Each CR, LF or NUL in
// a value becomes one blank, so CR LF gives two.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    ::testing::Values(
        WriteCase{"ReplaceInPlaceKeepsOtherBytes",
                  "; note\r\n[S]\r\nA=1\r\nb = 2  \r\nc=3\n\r\n[T]\r\nb=9\r\n", "s", "B", " 5",
                  "; note\r\n[S]\r\nA=1\r\nB= 5\r\nc=3\n\r\n[T]\r\nb=9\r\n"},
        WriteCase{"ReplaceKeepsLfOnlyLineEnd", "[S]\nk=1\nz=2\n", "S", "k", "7", "[S]\nk=7\nz=2\n"},
        WriteCase{"ReplaceLastLineWithoutEnd", "[S]\r\nk=1", "S", "k", "2", "[S]\r\nk=2"},
        WriteCase{"AddAfterLastNonEmptyLineOfSection", "[S]\r\na=1\r\n\r\n\r\n[T]\r\nx=1\r\n", "S",
                  "new", "v", "[S]\r\na=1\r\nnew=v\r\n\r\n\r\n[T]\r\nx=1\r\n"},
        WriteCase{"AddToSectionWithOnlyItsHeader", "[S]\r\n[T]\r\n", "S", "k", "v",
                  "[S]\r\nk=v\r\n[T]\r\n"},
        WriteCase{"AddToLastSectionWithoutFinalLineEnd", "[S]\r\na=1", "S", "k", "v",
                  "[S]\r\na=1\r\nk=v\r\n"},
        WriteCase{"AddSectionAtEnd", "[S]\r\na=1\r\n", "New", "k", "v",
                  "[S]\r\na=1\r\n[New]\r\nk=v\r\n"},
        WriteCase{"AddSectionAfterLineWithoutEnd", "[S]\r\na=1", "New", "k", "v",
                  "[S]\r\na=1\r\n[New]\r\nk=v\r\n"},
        WriteCase{"LoneCrAtEndStaysInLastLine", "[S]\r\na=1\r", "S", "k", "v",
                  "[S]\r\na=1\r\r\nk=v\r\n"},
        WriteCase{"EmptyFileGetsSection", "", "S", "k", "", "[S]\r\nk=\r\n"},
        WriteCase{"CrLfAndNulInValueBecomeBlanks", "[S]\r\nk=1\r\n", "S", "k",
                  std::string("a\r\n[Evil]\r\nx=1\0y", 16), "[S]\r\nk=a  [Evil]  x=1 y\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileWriteRefusal, NamesThatCouldAddLinesOrKeysAreRefused) {
    const std::string text = "[S]\r\nk=1\r\n";
    // The length 3 keeps the NUL inside the string; without it the constructor would stop at "a".
    // A key with "=" would be split at the wrong place when read back, and one that starts with
    // "[" would make its line look like a section header.
    for (const std::string& key :
         {std::string(""), std::string("  "), std::string("a\r\nb"), std::string("a\nb"),
          std::string("a=b"), std::string("a\0b", 3), std::string("[X]"), std::string("[ab")}) {
        EXPECT_FALSE(SetProfileString(text, "S", key, "v").has_value()) << key;
    }
    // A "]" inside the name would close the header early, since "a]b" would be written as "[a]b]".
    for (const std::string& section : {std::string(""), std::string("a]b"), std::string("a\nb"),
                                       std::string("a\rb"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(SetProfileString(text, section, "k", "v").has_value()) << section;
    }
}

// Line ends in a value are replaced, not refused, so the write succeeds and the text after them
// cannot become keys of its own. The last CR turns into a blank too, which reading then trims, so
// the expected value ends in "k2=v".
TEST(ProfileWriteRefusal, HostileValueReadsBackAsOneValue) {
    const std::string hostile = "x\r\n[Preferences]\r\nAlways on top=True\nk2=v\r";
    auto out = SetProfileString("[Preferences]\r\n", "Preferences", "k", hostile);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(GetProfileString(*out, "Preferences", "Always on top", "missing", 255), "missing");
    EXPECT_EQ(GetProfileString(*out, "Preferences", "k2", "missing", 255), "missing");
    EXPECT_EQ(GetProfileString(*out, "Preferences", "k", "", 255),
              "x  [Preferences]  Always on top=True k2=v");
}

// The directory must be declared before the path, because members are initialised in that order
// and the path is made from it. The file itself does not exist when a test starts.
class ProfileOnDisk : public ::testing::Test {
  protected:
    testing::TempDir dir;
    std::string path = dir.File("MOJIKORO.INI");
};

// A missing file counts as empty text: reading gives the default, and the first write creates the
// section and the key. The second write must find that key and replace its value.
TEST_F(ProfileOnDisk, MissingFileReadsDefaultAndWriteCreatesIt) {
    EXPECT_EQ(ReadProfileString(path, "S", "k", "d", 255), "d");
    ASSERT_TRUE(WriteProfileString(path, "S", "k", "v"));
    EXPECT_EQ(ReadWholeFile(path).value(), "[S]\r\nk=v\r\n");
    ASSERT_TRUE(WriteProfileString(path, "S", "k", "w"));
    EXPECT_EQ(ReadProfileString(path, "s", "K", "d", 255), "w");
}

TEST_F(ProfileOnDisk, RefusedNameLeavesFileUntouched) {
    ASSERT_TRUE(WriteFileAtomically(path, "[S]\r\nk=1\r\n"));
    EXPECT_FALSE(WriteProfileString(path, "S", "a\nb", "v"));
    EXPECT_EQ(ReadWholeFile(path).value(), "[S]\r\nk=1\r\n");
}

// A target that exists but cannot be read must not be taken for a missing file, or the write would
// start from empty text and put that in its place.
TEST_F(ProfileOnDisk, UnreadableTargetIsNotReplaced) {
    std::filesystem::create_directory(path);  // a directory where the file should be
    EXPECT_FALSE(WriteProfileString(path, "S", "k", "v"));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace mojikoro::platform
