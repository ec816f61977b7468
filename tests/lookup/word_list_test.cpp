// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/word_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "lookup/lookup_engine.h"
#include "tests/lookup/lookup_fixture.h"

namespace mojikoro::lookup {
namespace {

class WordListTest : public testing::LookupFixture {
  protected:
    WordListSearch Search(std::string_view phrase) {
        // The count lives in state_ and outlasts a search, so it is cleared here to let a test
        // search twice and still see the hits of the latest search alone.
        state_.HitCount = 0;
        return SearchWordList(state_, phrase, Path("MOJIKORO.LST"));
    }
};

TEST_F(WordListTest, PrefixOfTheHeaderReportsTheHeaderLine) {
    Write("MOJIKORO.LST", "Mojikoro Word List:\r\nMojibake\r\n");
    WordListSearch r = Search("Moji");
    EXPECT_EQ(r.Text, "WL: Mojikoro Word List:\r\nWL: Mojibake\r\n");
    EXPECT_FALSE(r.Beep);
    EXPECT_EQ(state_.HitCount, 2);
}

TEST_F(WordListTest, LinesEndAtCrCrLfOrLf) {
    // Mixes the line ends: a lone CR after ab 1, a lone LF after ab 3, and two CR LF after ab 2,
    // which make an empty line that does not match. The last line has no end at all and is still
    // found.
    Write("MOJIKORO.LST", "Mojikoro Word List:\r\nab 1\rab 2\r\n\r\nab 3\nab 4\r\nab 5");
    EXPECT_EQ(Search("ab").Text, "WL: ab 1\r\nWL: ab 2\r\nWL: ab 3\r\nWL: ab 4\r\nWL: ab 5\r\n");
    EXPECT_EQ(state_.HitCount, 5);
}

TEST_F(WordListTest, AListSavedWithLfLineEndsIsSearchedLineByLine) {
    Write("MOJIKORO.LST", "Mojikoro Word List:\nab 1\nxy\nab 2\n");
    EXPECT_EQ(Search("ab").Text, "WL: ab 1\r\nWL: ab 2\r\n");
}

TEST_F(WordListTest, HitLimitIsCheckedAfterEveryLine) {
    Write("MOJIKORO.LST", "Mojikoro Word List:\r\nab 1\r\nab 2\r\n");
    // The header leaves the count at 0, ab 1 brings it to 1, and the search stops before ab 2.
    state_.MaxHits = 1;
    EXPECT_EQ(Search("ab").Text, "WL: ab 1\r\n");
    state_.MaxHits = 0;  // stops after the first line, which does not match
    WordListSearch r = Search("ab");
    EXPECT_EQ(r.Text, "*** NO MATCHES IN WORD LIST ***\r\n");
    EXPECT_TRUE(r.Beep);
    state_.MaxHits = 0;
    EXPECT_EQ(Search("Moji").Text, "WL: Mojikoro Word List:\r\n");
}

TEST_F(WordListTest, NoMatchAndUnreadableFileBeep) {
    Write("MOJIKORO.LST", "Mojikoro Word List:\r\n");
    WordListSearch r = Search("zz");
    EXPECT_EQ(r.Text, "*** NO MATCHES IN WORD LIST ***\r\n");
    EXPECT_TRUE(r.Beep);
    std::filesystem::remove(Path("MOJIKORO.LST"));
    r = Search("zz");
    EXPECT_EQ(r.Text, "*** CANNOT OPEN WORD LIST ***\r\n");
    EXPECT_TRUE(r.Beep);
}

TEST_F(WordListTest, LookupPhraseSearchesTheWordListBeforeTheDictionaries) {
    Write("MOJIKORO.LST", "Mojikoro Word List:\r\n");
    Register(1, "d.txt", "HEADER\nab\n");
    LookupSelection sel;
    sel.WordList = true;
    // Extdict counts from 0 but the slots from 1, so this selects slot 1. Its hit does not take
    // back the beep of the word list search, whose message is not counted as a hit in the caption.
    sel.Extdict[0] = true;
    LookupResult r = LookupPhrase(state_, "ab", sel, Path("MOJIKORO.LST"));
    EXPECT_EQ(*r.Text, "*** NO MATCHES IN WORD LIST ***\r\nD1: ab\r\n");
    EXPECT_TRUE(r.Beep);
    EXPECT_EQ(*r.Caption, "Mojikoro Lookup:  ab   1 hit");
}

TEST(WordListEntryTest, FirstLineWithBlanksTrimmed) {
    struct Case {
        std::string_view text;
        std::optional<std::string> entry;
    };
    // An empty text gives no entry, while blanks give an entry that is empty. AddToWordList keeps
    // them apart: Nothing for the first, a bare CR LF appended for the second.
    const Case cases[] = {
        {"", std::nullopt}, {"   ", ""},          {"  abc  \r\ndef", "abc"},
        {"ab\ncd\r", "ab"}, {"ab\rcd\nef", "ab"}, {"\r\nab", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WordListEntry(c.text), c.entry) << c.text;
}

TEST_F(WordListTest, AddToWordListAppendsTheFirstLineAndCrLf) {
    Write("MOJIKORO.LST", "Mojikoro Word List:\r\nold");
    EXPECT_EQ(AddToWordList(state_, programDir_, "  new one \r\nsecond").outcome,
              AddToWordListResult::Outcome::Added);
    // The last line had no CR LF, so the new text continues it.
    EXPECT_EQ(Read("MOJIKORO.LST"), "Mojikoro Word List:\r\noldnew one\r\n");
    EXPECT_EQ(AddToWordList(state_, programDir_, "").outcome,
              AddToWordListResult::Outcome::Nothing);
    EXPECT_EQ(AddToWordList(state_, programDir_, "   ").outcome,
              AddToWordListResult::Outcome::Added);
    EXPECT_EQ(Read("MOJIKORO.LST"), "Mojikoro Word List:\r\noldnew one\r\n\r\n");
}

TEST_F(WordListTest, AddToAVanishedListRecreatesItWithTheHeader) {
    state_.WordListName = "MY.LST";
    EXPECT_EQ(AddToWordList(state_, programDir_, "word").outcome,
              AddToWordListResult::Outcome::Added);
    EXPECT_EQ(Read("MY.LST"), "Mojikoro Word List:\r\nword\r\n");
}

TEST_F(WordListTest, AddToAnUnwritableListReportsAndWritesNothing) {
    AddToWordListResult r = AddToWordList(state_, programDir_ + "no-such-dir/", "word");
    EXPECT_EQ(r.outcome, AddToWordListResult::Outcome::Failed);
    EXPECT_EQ(platform::EnglishText(r.message), "Could not write word list file MOJIKORO.LST");
}

TEST_F(WordListTest, StartupCreatesTheDefaultListAndFallsBackToIt) {
    state_.WordListName = "OTHER.LST";
    EXPECT_EQ(platform::EnglishText(StartupWordList(state_, programDir_).value()),
              "Could not find word list file OTHER.LST");
    EXPECT_EQ(state_.WordListName, "MOJIKORO.LST");
    EXPECT_EQ(Read("MOJIKORO.LST"), "Mojikoro Word List:\r\n");

    Write("MOJIKORO.LST", "Mojikoro Word List:\r\nkept\r\n");
    Write("OTHER.LST", "Mojikoro Word List:\r\n");
    state_.WordListName = "OTHER.LST";
    EXPECT_FALSE(StartupWordList(state_, programDir_).has_value());
    EXPECT_EQ(state_.WordListName, "OTHER.LST");
    EXPECT_EQ(Read("MOJIKORO.LST"), "Mojikoro Word List:\r\nkept\r\n");  // not replaced

    std::filesystem::create_directory(Path("DIR.LST"));
    state_.WordListName = "DIR.LST";
    EXPECT_EQ(platform::EnglishText(StartupWordList(state_, programDir_).value()),
              "Could not find word list file DIR.LST");
}

TEST_F(WordListTest, CreateDefaultWordListWritesTheHeaderLine) {
    EXPECT_TRUE(CreateDefaultWordList(programDir_));
    EXPECT_EQ(Read("MOJIKORO.LST"), "Mojikoro Word List:\r\n");
    EXPECT_FALSE(CreateDefaultWordList(programDir_ + "missing/"));
}

}  // namespace
}  // namespace mojikoro::lookup
