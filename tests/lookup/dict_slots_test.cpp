// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/dict_slots.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/lookup/lookup_fixture.h"

namespace mojikoro::lookup {
namespace {

TEST(ShortenPathTest, KeepsTheStartAndTheTailThatFits) {
    struct Case {
        std::string path;
        std::string shown;
    };
    const Case cases[] = {
        {"/home/user/dicts/edict.txt", "/ho.../dicts/edict.txt"},        // 26 bytes
        {"/home/user/dic/edict.txt", "/home/user/dic/edict.txt"},        // 24 bytes
        {"/home/user/dicts/edic.txt", "/home/user/dicts/edic.txt"},      // 25 bytes
        {"  /home/user/dicts/edic.txt  ", "/home/user/dicts/edic.txt"},  // blanks trimmed first
        {"/home/averyverylongdictionaryname.txt", "/ho..."},             // no "/" in the last 20
        // The "/" exactly 20 bytes from the end is still taken.
        {"/abcdefghij/0123456789012345678", "/ab.../0123456789012345678"},
        {"/abcdefghi/0123456789012345678x", "/ab..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortenPath(c.path, 25), c.shown) << c.path;
        // The result may be one byte over the limit of 25: three leading bytes, three dots and a
        // tail of up to 20 bytes make 26, as in the "/ab.../0123456789012345678" case.
        EXPECT_LE(ShortenPath(c.path, 25).size(), 26u);
    }
}

class SlotsTest : public testing::LookupFixture {
  protected:
    platform::SettingsAccess settings_;
};

TEST_F(SlotsTest, LookupMenuShowsRegisteredSlotsWithUpperCasedFileNames) {
    state_.WordListName = "MY.LST";
    state_.Slot(4).Path = "/data/dicts/edict.euc";
    state_.Slot(6).Path = "  kanjidic  ";
    state_.Slot(7).Path = "   ";
    state_.Slot(9).Path =
        "/d/\x83"
        "a.txt";  // 0x83 0x61 is one character: its "a" stays
    LookupMenu menu = UpdateLookupMenu(state_);
    EXPECT_EQ(platform::EnglishText(menu.wordlistCaption), "&Word List - MY.LST");
    for (int n : {1, 2, 3, 5, 7, 8})
        EXPECT_FALSE(menu.extdict[static_cast<std::size_t>(n - 1)].visible) << n;
    EXPECT_TRUE(menu.extdict[3].visible);
    EXPECT_EQ(menu.extdict[3].caption, "&4 EDICT.EUC");
    EXPECT_EQ(menu.extdict[5].caption, "&6 KANJIDIC");
    EXPECT_EQ(menu.extdict[8].caption,
              "&9 \x83"
              "a.TXT");
}

// File names are UTF-8 on this system; the menu and the messages show them in the
// program's Shift_JIS, not as UTF-8 bytes read as Shift_JIS.
TEST_F(SlotsTest, Utf8FileNamesAreShownInShiftJis) {
    const std::string sjisJisho = "\x8E\xAB\x8F\x91";  // 辞書
    state_.Slot(2).Path = "/data/\xE8\xBE\x9E\xE6\x9B\xB8.txt";
    EXPECT_EQ(UpdateLookupMenu(state_).extdict[1].caption, "&2 " + sjisJisho + ".TXT");

    Write("MOJIKORO.INI", "[Dictionaries]\r\nDictionary1 Path=/gone/\xE8\xBE\x9E\xE6\x9B\xB8\r\n");
    SlotLoadResult r = LoadDictionarySlots(state_, settings_, programDir_);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(platform::EnglishText(r.messages[0]),
              "Could not find file /gone/" + sjisJisho + "\r\nPlease reset the path");
}

TEST_F(SlotsTest, LoadReportsEachMissingFileInSlotOrderAndEmptiesThatSlot) {
    const std::string here = Write("here.txt", "HEADER\nab\n");
    Write("MOJIKORO.INI",
          "[Dictionaries]\r\n"
          "Dictionary2 Path=" +
              Path("gone2.txt") +
              "\r\nDictionary2 Description=two\r\nDictionary2 Encoding=EUC\r\n"
              "Dictionary3 Path=" +
              here +
              "\r\nDictionary3 Description=three\r\nDictionary3 Encoding=JIS\r\n"
              "Dictionary5 Path=" +
              Path("gone5.txt") + "\r\n");
    state_.Slot(3).Delimiter = "\n";
    state_.Slot(8) = DictSlot{"/stale", "x", "SJIS", "\r"};
    SlotLoadResult r = LoadDictionarySlots(state_, settings_, programDir_);
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(platform::EnglishText(r.messages[0]),
              "Could not find file " + Path("gone2.txt") + "\r\nPlease reset the path");
    EXPECT_EQ(platform::EnglishText(r.messages[1]),
              "Could not find file " + Path("gone5.txt") + "\r\nPlease reset the path");
    EXPECT_EQ(state_.Slot(2).Path, "");
    EXPECT_EQ(state_.Slot(2).Description, "");
    EXPECT_EQ(state_.Slot(2).Encoding, "");
    EXPECT_EQ(state_.Slot(3).Path, here);
    EXPECT_EQ(state_.Slot(3).Description, "three");
    EXPECT_EQ(state_.Slot(3).Encoding, "JIS");
    EXPECT_EQ(state_.Slot(3).Delimiter, "");
    EXPECT_EQ(state_.Slot(8).Path, "");
    EXPECT_EQ(r.missing, (std::vector<int>{2, 5}));
    const LookupMenu menu = UpdateLookupMenu(state_);
    EXPECT_TRUE(menu.extdict[2].visible);
    EXPECT_EQ(menu.extdict[2].caption, "&3 HERE.TXT");
    EXPECT_FALSE(menu.extdict[1].visible);
    EXPECT_FALSE(menu.extdict[4].visible);
}

TEST_F(SlotsTest, CommitWritesEveryKeyAndEmptiesTheCache) {
    Write("MOJIKORO.INI", "[Dictionaries]\r\nMaximum hits=50\r\n");
    std::array<DictSlot, 9> work;
    work[0] = DictSlot{Path("a.txt"), "first", "SJIS", "\n"};
    work[8] = DictSlot{Path("i.txt"), "ninth", "ASCII", ""};
    state_.Slot(1).Delimiter = "\r";
    CommitSlots(state_, work, settings_, programDir_);
    EXPECT_EQ(state_.Slot(1).Path, Path("a.txt"));
    EXPECT_EQ(state_.Slot(1).Delimiter, "");
    EXPECT_EQ(state_.Slot(9).Description, "ninth");

    platform::SettingsAccess reader;
    reader.SelectSettingsSection("Dictionaries", Path("MOJIKORO.INI"));
    EXPECT_EQ(reader.ReadSetting("Dictionary1 Path", "?"), Path("a.txt"));
    EXPECT_EQ(reader.ReadSetting("Dictionary1 Description", "?"), "first");
    EXPECT_EQ(reader.ReadSetting("Dictionary1 Encoding", "?"), "SJIS");
    EXPECT_EQ(reader.ReadSetting("Dictionary5 Path", "?"), "");  // written, empty
    EXPECT_EQ(reader.ReadSetting("Dictionary9 Encoding", "?"), "ASCII");
    EXPECT_EQ(reader.ReadSetting("Maximum hits", "?"), "50");

    // What was committed loads back.
    Write("a.txt", "x\n");
    Write("i.txt", "x\n");
    LookupState loaded;
    EXPECT_TRUE(LoadDictionarySlots(loaded, settings_, programDir_).messages.empty());
    EXPECT_EQ(loaded.Slot(9).Path, Path("i.txt"));
    EXPECT_EQ(loaded.Slot(9).Encoding, "ASCII");
}

}  // namespace
}  // namespace mojikoro::lookup
