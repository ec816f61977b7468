// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/lookup_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "encoding/encoding.h"
#include "tests/lookup/linear_model.h"
#include "tests/lookup/lookup_fixture.h"

namespace mojikoro::lookup {
namespace {

using testing::Join;
using testing::LinearModel;

// Thresholds count units of 1024 bytes, so this one is about 1 GB.
constexpr std::int32_t kLinear = 1'000'000;  // threshold far above every fixture
constexpr std::int32_t kSorted = 0;          // every non-empty fixture is searched sorted

// "k00000 value 0" ... in byte order.
std::vector<std::string> NumberedEntries(int count, const std::string& filler = "") {
    std::vector<std::string> lines;
    char buf[32];
    for (int i = 0; i < count; ++i) {
        // Padding to five digits makes byte order equal numeric order, which the sorted method
        // depends on; without it "k10" would come before "k9".
        std::snprintf(buf, sizeof buf, "k%05d", i);
        lines.push_back(std::string(buf) + " value " + std::to_string(i) + filler);
    }
    return lines;
}

class EngineTest : public testing::LookupFixture {
  protected:
    std::string Search(int n, std::string_view phrase) {
        // The hit limit applies to the running count, so hits of an earlier search would use up
        // this one's allowance. The slot's cached separator is deliberately left alone and carries
        // over between calls.
        state_.HitCount = 0;
        std::string out;
        SearchDictionary(state_, phrase, n, out);
        return out;
    }
};

// ---- Separators ------------------------------------------------------------------------

struct SeparatorCase {
    const char* name;
    std::string sep;
};

class SeparatorTest : public EngineTest,
                      public ::testing::WithParamInterface<std::tuple<SeparatorCase, bool>> {};

TEST_P(SeparatorTest, DetectsTheSeparatorAndFindsTheEntryByEitherMethod) {
    const auto& [c, sorted] = GetParam();
    std::vector<std::string> lines = NumberedEntries(40);
    // An entry is found by the separator in front of it, so the first line can't be a hit. A
    // header takes that place and keeps k00000 searchable.
    lines.insert(lines.begin(), "HEADER");
    Register(1, "dict.txt", Join(lines, c.sep));
    state_.DictThreshold = sorted ? kSorted : kLinear;
    EXPECT_EQ(Search(1, "k00021"), "D1: k00021 value 21\r\n");
    // The search itself stores the detected separator in the slot; no test code sets it here.
    EXPECT_EQ(state_.Slot(1).Delimiter, c.sep);
    EXPECT_EQ(state_.HitCount, 1);
    EXPECT_EQ(Search(1, "k9"), NoMatchesLine(1));
}

INSTANTIATE_TEST_SUITE_P(
    All, SeparatorTest,
    ::testing::Combine(::testing::Values(SeparatorCase{"CR", "\r"}, SeparatorCase{"LF", "\n"},
                                         SeparatorCase{"CRCR", "\r\r"},
                                         SeparatorCase{"LFLF", "\n\n"},
                                         SeparatorCase{"CRLF", "\r\n"},
                                         SeparatorCase{"CRLFCRLF", "\r\n\r\n"}),
                       ::testing::Bool()),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs each to
        // be unique, so the separators are spelled out and the method is appended.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_sorted" : "_linear");
    });

TEST_F(EngineTest, DetectDelimiterReadsTheMiddleSample) {
    struct Case {
        std::string content;
        std::string expected;
    };
    const std::string a200(200, 'a');
    const std::vector<Case> cases = {
        {"", "NONE"},
        {"x", "NONE"},
        {std::string(1000, 'x'), "NONE"},
        {"a\rb\nc\rd\ne\rf\ng", "ERR"},  // CR and LF but never CR LF
        {"ab\r\ncd\r\r\nef", "\r\n"},
        {"\n", "\n"},
        {"\r", "\r"},
        // The middle 200 bytes hold no line break: the sample is taken again at the next one.
        {std::string(400, '\n') + a200 + "\r" + a200 + "a", "\r"},
        {std::string(400, '\n') + a200 + a200 + "aa", "NONE"},
        // A "line" of megabytes is no entry: no separator is looked for past a few of them;
        // the lines at the start of the file are sampled instead.
        {std::string(10 << 20, 'a') + "\r\n" + a200, "NONE"},
        {"k1 one\r\nk2 two\r\n" + std::string(10 << 20, 'a') + "\r\nk3 three", "\r\n"},
        {"k1 one\r\r" + a200 + std::string(9 << 20, 'a') + "\r\rk3 three", "\r\r"},
        {std::string(400, '\n') + std::string(10 << 20, 'a') + "\r\n" + a200, "\n\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectDelimiter(Write("d.txt", c.content)), c.expected) << c.content.size();
    }
    EXPECT_EQ(DetectDelimiter(Path("missing.txt")), "");
}

TEST_F(EngineTest, NoDelimitersAndIrregularDelimitersAbortOnlyTheirDictionary) {
    Register(1, "none.txt", std::string(1000, 'k'));
    Register(2, "mixed.txt", "k\rk\nk\rk\nk\rk\nk\rk\n");
    Register(3, "good.txt", "HEADER\nk1\n");
    // Each of the first two dictionaries adds its own line and no hits, and the third is searched
    // as usual.
    std::string out = Search(1, "k") + Search(2, "k") + Search(3, "k");
    EXPECT_EQ(out,
              "*** NO DELIMITERS IN DICTIONARY 1:  LOOKUP ABORTED ***\r\n"
              "*** IRREGULAR DELIMITERS IN DICTIONARY 2:  LOOKUP ABORTED ***\r\n"
              "D3: k1\r\n");
}

TEST_F(EngineTest, OneHugeLineAtTheMiddleLeavesTheOtherEntriesFound) {
    std::vector<std::string> lines = NumberedEntries(20);
    lines.insert(lines.begin(), "HEADER");
    lines.insert(lines.begin() + 11, "k00009z" + std::string(10 << 20, 'x'));
    Register(1, "d.txt", Join(lines, "\n"));
    state_.DictThreshold = kLinear;
    EXPECT_EQ(Search(1, "k00015"), "D1: k00015 value 15\r\n");
    EXPECT_EQ(state_.Slot(1).Delimiter, "\n");
}

TEST_F(EngineTest, DoubleCrLfFileIgnoresEntriesAfterASingleCrLf) {
    Register(1, "d.txt", "HEADER\r\n\r\nabc one\r\nabc inner\r\n\r\nabc two\r\n\r\n");
    state_.DictThreshold = kLinear;
    // The separator is all four bytes. "abc inner" follows a single CR LF, so it is no entry of
    // its own but stays inside the text of "abc one", line break included.
    EXPECT_EQ(Search(1, "abc"), "D1: abc one\r\nabc inner\r\nD1: abc two\r\n");
    EXPECT_EQ(state_.Slot(1).Delimiter, "\r\n\r\n");
}

TEST_F(EngineTest, TheFirstLineIsNeverReported) {
    for (std::int32_t threshold : {kLinear, kSorted}) {
        // The second pass must detect the separator afresh instead of starting with the one cached
        // by the first.
        state_.Slot(1).Delimiter.clear();
        state_.DictThreshold = threshold;
        Register(1, "d.txt", "abc first\nabc second\nabd\n");
        EXPECT_EQ(Search(1, "abc"), "D1: abc second\r\n") << threshold;
    }
}

TEST_F(EngineTest, DelimiterIsDetectedOnceUntilTheCacheIsEmptied) {
    Register(1, "d.txt", "HEADER\nabc\n");
    Search(1, "abc");
    EXPECT_EQ(state_.Slot(1).Delimiter, "\n");
    // Only the file changes here, not the slot, so the cached LF stays in force and "\nabc" no
    // longer occurs in the file.
    Write("d.txt", "HEADER\rabc\r");
    EXPECT_EQ(Search(1, "abc"), NoMatchesLine(1));  // still searched with LF
    state_.Slot(1).Delimiter.clear();
    EXPECT_EQ(Search(1, "abc"), "D1: abc\r\n");
}

// ---- Threshold ---------------------------------------------------------------------------

// An unsorted file: the match lies before the middle and the middle entry sorts below the
// key, so only the linear method finds it.
std::string UnsortedFileOfSize(std::size_t size) {
    // The first two lines take 16 bytes. Adding "aa\n" stops while at least one byte is still
    // free, so the file ends in one to three "a" without a separator: for 1024 bytes the loop
    // stops at 1021 and three are added.
    std::string s = "HEADER\nzz match\n";
    while (s.size() + 4 <= size) s += "aa\n";
    while (s.size() < size) s += "a";
    return s;
}

TEST_F(EngineTest, ThresholdBoundaryChoosesTheMethod) {
    // One unit is 1024 bytes, and only a file larger than that is searched with the sorted method.
    state_.DictThreshold = 1;
    Register(1, "d.txt", UnsortedFileOfSize(1024));
    EXPECT_EQ(Search(1, "zz"), "D1: zz match\r\n");  // exactly 1024 bytes: linear
    Register(1, "d.txt", UnsortedFileOfSize(1025));
    EXPECT_EQ(Search(1, "zz"), NoMatchesLine(1));  // one byte more: binary search
}

TEST(ThresholdBytesTest, IsComputedIn64Bits) {
    EXPECT_EQ(ThresholdBytes(200), 204800);
    // 2,097,152 * 1024 is 2^31, one more than a signed 32-bit integer can hold, so the product has
    // to be formed in 64 bits.
    EXPECT_EQ(ThresholdBytes(2'097'152), 2'147'483'648LL);
    EXPECT_EQ(ThresholdBytes(9'999'999), 10'239'998'976LL);
    EXPECT_EQ(ThresholdBytes(std::numeric_limits<std::int32_t>::max()), 2'199'023'254'528LL);
}

// ---- Hit counting --------------------------------------------------------------------------

TEST_F(EngineTest, HitLimitIsSharedByTheWordListAndEveryDictionary) {
    Write("WORDS.LST", "Mojikoro Word List:\r\nab 1\r\nab 2\r\nab 3\r\nab 4\r\nab 5\r\n");
    Register(2, "d2.txt", "HEADER\nab x\n");
    Register(7, "d7.txt", "HEADER\nab y\n");
    state_.MaxHits = 3;
    LookupSelection sel;
    sel.WordList = true;
    // The selection starts at 0, so these are slots 2 and 7.
    sel.Extdict[1] = sel.Extdict[6] = true;
    LookupResult r = LookupPhrase(state_, "ab", sel, Path("WORDS.LST"));
    // The word list is searched first and uses up all three hits. Each selected dictionary then
    // gets a line saying it was skipped, and those lines do not add to the count.
    EXPECT_EQ(*r.Text,
              "WL: ab 1\r\nWL: ab 2\r\nWL: ab 3\r\n"
              "*** TOO MANY HITS; DICTIONARY 2 NOT SEARCHED ***\r\n"
              "*** TOO MANY HITS; DICTIONARY 7 NOT SEARCHED ***\r\n");
    EXPECT_EQ(*r.Caption, "Mojikoro Lookup:  ab   3 hits");
    EXPECT_EQ(r.HitCount, 3);
    EXPECT_FALSE(r.Beep);
}

TEST_F(EngineTest, HitLimitStopsADictionaryScanAndTheNextOneReportsIt) {
    for (std::int32_t threshold : {kLinear, kSorted}) {
        state_.DictThreshold = threshold;
        state_.MaxHits = 2;
        Register(1, "d1.txt", "HEADER\nab 1\nab 2\nab 3\n");
        Register(2, "d2.txt", "HEADER\nab 4\n");
        LookupSelection sel;
        sel.Extdict[0] = sel.Extdict[1] = true;
        // The count still holds 2 from the first pass when the second begins, so this also shows
        // that a lookup starts counting from zero. Dictionary 1 drops "ab 3" without a note; only
        // the dictionary after it reports the limit.
        LookupResult r = LookupPhrase(state_, "ab", sel, "");
        EXPECT_EQ(*r.Text,
                  "D1: ab 1\r\nD1: ab 2\r\n*** TOO MANY HITS; DICTIONARY 2 NOT SEARCHED ***\r\n");
        EXPECT_EQ(state_.HitCount, 2);
    }
}

// ---- Conversions -----------------------------------------------------------------------------

const std::string kKanji = "\x8a\xbf\x8e\x9a";  // two kanji in Shift_JIS
const std::string kNo = "\x82\xcc";             // a kana

TEST_F(EngineTest, JisDictionaryKeyLosesItsClosingEscapeAndHitsComeBackInShiftJis) {
    const std::string jisKey = encoding::ShiftJisToJis(kKanji);
    // The key is made by dropping three bytes, which is right only if the converted phrase really
    // ends in this escape.
    ASSERT_TRUE(jisKey.ends_with("\x1b(J"));
    EXPECT_EQ(DictionaryKey(kKanji, "JIS"), jisKey.substr(0, jisKey.size() - 3));

    // The second word continues in kana after the two kanji, so no escape follows them in the
    // file. A key that kept its closing escape would find the first word and miss this one.
    const std::vector<std::string> sjisLines = {"HEADER", kKanji + " word",
                                                kKanji + kNo + " longer", "zzz"};
    // Each line is converted by itself, so it begins and ends outside the two-byte mode and the
    // separator is a plain LF.
    std::string jisFile;
    for (const auto& line : sjisLines) jisFile += encoding::ShiftJisToJis(line) + "\n";
    for (std::int32_t threshold : {kLinear, kSorted}) {
        state_.DictThreshold = threshold;
        Register(3, "jis.txt", jisFile, "JIS");
        EXPECT_EQ(Search(3, kKanji),
                  "D3: " + kKanji + " word\r\nD3: " + kKanji + kNo + " longer\r\n")
            << threshold;
    }
}

TEST_F(EngineTest, EucDictionaryIsSearchedWithTheEucKey) {
    const std::vector<std::string> sjisLines = {"HEADER", kKanji + " word", "zzz"};
    std::string eucFile;
    for (const auto& line : sjisLines) eucFile += encoding::ShiftJisToEuc(line) + "\r\n";
    Register(2, "euc.txt", eucFile, "EUC");
    EXPECT_EQ(Search(2, kKanji), "D2: " + kKanji + " word\r\n");
    // The Shift_JIS bytes themselves are not in the EUC file.
    Register(3, "euc2.txt", eucFile, "SJIS");
    EXPECT_EQ(Search(3, kKanji), NoMatchesLine(3));
}

// ---- Sorted method -----------------------------------------------------------------------------

TEST_F(EngineTest, SortedRunOfEqualKeysIsReportedAndEndsAtTheFirstOtherEntry) {
    std::vector<std::string> lines = NumberedEntries(30000);  // about 500 KB
    // The new entries go before "k17000 value 17000", and in byte order they belong there: the
    // bare key first, then "a", "b" and "c" ahead of "value". The header is added afterwards so
    // that index 17000 still points at the right entry.
    const auto at = lines.begin() + 17000;
    lines.insert(at, {"k17000", "k17000 a", "k17000 b", "k17000 c"});
    lines.insert(lines.begin(), "HEADER");
    Register(1, "big.txt", Join(lines, "\n"));
    // 200 * 1024 is 204,800 bytes, well below the file's size, so the sorted method is used.
    state_.DictThreshold = 200;
    EXPECT_EQ(
        Search(1, "k17000"),
        "D1: k17000\r\nD1: k17000 a\r\nD1: k17000 b\r\nD1: k17000 c\r\nD1: k17000 value 17000\r\n");
    // The trailing blank is part of the key and leaves out the bare "k17000".
    EXPECT_EQ(Search(1, "k17000 "),
              "D1: k17000 a\r\nD1: k17000 b\r\nD1: k17000 c\r\nD1: k17000 value 17000\r\n");
    // This key sorts after the whole run and before k17001, so the search ends between two entries
    // and must not report a neighbour.
    EXPECT_EQ(Search(1, "k17000x"), NoMatchesLine(1));
}

// A sorted file where the entries starting with "m" take runBytes: the whole run is
// reported from its first entry, the headword "m" itself, as look(1) would list it.
struct RunCase {
    const char* name;
    std::size_t entryBytes;
    // Target size of the "m" entries with their separators; the run is filled until its estimated
    // size reaches this.
    std::size_t runBytes;
    std::string sep;
};

class SortedRunTest : public EngineTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(SortedRunTest, ReportsTheRunFromItsFirstEntry) {
    const RunCase& c = GetParam();
    // The head letter, six digits and a blank take 8 bytes and the filler takes the rest, so an
    // entry is exactly entryBytes long. The fixed width also keeps the entries in byte order.
    auto entry = [&](char head, int i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%c%06d ", head, i);
        return buf + std::string(c.entryBytes - 8, static_cast<char>('a' + i % 26));
    };
    std::vector<std::string> lines = {"HEADER"};
    for (int i = 0; i < 3000; ++i) lines.push_back(entry('a', i));
    std::vector<std::string> run = {"m"};
    // The estimate counts the bare "m" as a full entry. With 20-byte entries, LF and a target of
    // 6000, it stops at 286 entries because 286 * 21 = 6006; the real run is 2 + 285 * 21 = 5987
    // bytes.
    for (int i = 0; run.size() * (c.entryBytes + c.sep.size()) < c.runBytes; ++i)
        run.push_back(entry('m', i));
    lines.insert(lines.end(), run.begin(), run.end());
    for (int i = 0; i < 3000; ++i) lines.push_back(entry('z', i));
    Register(1, "sorted.txt", Join(lines, c.sep));
    state_.DictThreshold = 1;

    // Builds the report for count entries beginning at index from. It stops at the end of the run,
    // so asking for 50 also works for a run of four, and it cuts each entry at the engine's limit.
    auto expected = [&](std::size_t from, std::size_t count) {
        std::string out;
        for (std::size_t i = from; i < std::min(run.size(), from + count); ++i)
            out += "D1: " + run[i].substr(0, kMaxEntryBytes) + "\r\n";
        return out;
    };
    // The largest 16-bit value, more than the longest run here has entries, so the limit plays no
    // part in the first search.
    state_.MaxHits = 32767;
    EXPECT_EQ(Search(1, "m"), expected(0, run.size()));
    state_.MaxHits = 50;
    EXPECT_EQ(Search(1, "m"), expected(0, 50));
    // Index 0 is the bare "m", which puts m000000 at index 1. This search and the next pick out
    // both ends of the numbered run, where an error of one entry would show.
    EXPECT_EQ(Search(1, "m000000"), expected(1, 1));
    EXPECT_EQ(Search(1, run.back().substr(0, 7)), expected(run.size() - 1, 1));
    // The entry right after the header is the lowest one the sorted method can reach.
    EXPECT_EQ(Search(1, "a000000"), "D1: " + entry('a', 0).substr(0, kMaxEntryBytes) + "\r\n");
    EXPECT_EQ(Search(1, "n"), NoMatchesLine(1));
}

// The runs range from about one read to many, with entries both shorter and longer than a 200-byte
// probe. In the last case a single entry of 15,000 bytes is larger than the 10,000-byte window.
INSTANTIATE_TEST_SUITE_P(Runs, SortedRunTest,
                         ::testing::Values(RunCase{"ShortEntriesOver5000Bytes", 20, 6000, "\n"},
                                           RunCase{"ShortEntriesOver10000Bytes", 20, 12000, "\r\n"},
                                           RunCase{"ShortEntriesOver200000Bytes", 20, 200000, "\n"},
                                           RunCase{"LongEntriesOver5000Bytes", 900, 6000, "\n"},
                                           RunCase{"LongEntriesOver10000Bytes", 900, 30000, "\r\n"},
                                           RunCase{"EntriesLongerThanTheWindow", 15000, 60000,
                                                   "\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Entries longer than the 200-byte samples, as in KANJIDIC: every key is found, by the
// separator detection's second sample and by probes that read past 200 bytes.
TEST_F(EngineTest, SortedFileOfLongEntriesFindsEveryKey) {
    for (const std::string sep : {"\n", "\r\n"}) {
        std::vector<std::string> lines;
        char buf[32];
        for (int i = 0; i < 3000; ++i) {
            std::snprintf(buf, sizeof buf, "e%05d ", i);
            // The filler is 250 to 949 bytes long, so no 200-byte sample can hold a complete
            // entry, and the varying lengths move the entries against the probe positions.
            lines.push_back(buf + std::string(250 + (i * 37) % 700, 'a' + i % 26));
        }
        lines.insert(lines.begin(), "HEADER");
        const std::string content = Join(lines, sep);
        // The middle sample falls inside one entry.
        const std::size_t middle = content.size() / 2 - 1;
        // Guards the fixture: with a line break in this sample the separator would be found at
        // once and the second sample would go untested.
        ASSERT_EQ(content.substr(middle, 200).find_first_of("\r\n"), std::string::npos);
        Register(1, "long.txt", content);
        state_.DictThreshold = 1;
        for (int i = 1; i < 3000; i += 7) {
            std::snprintf(buf, sizeof buf, "e%05d", i);
            // One is added because the header moved every entry down by one.
            const std::string& entry = lines[static_cast<std::size_t>(i) + 1];
            ASSERT_EQ(Search(1, buf), "D1: " + entry + "\r\n") << buf;
        }
        EXPECT_EQ(state_.Slot(1).Delimiter, sep);
        EXPECT_EQ(Search(1, "e99999"), NoMatchesLine(1));
    }
}

TEST_F(EngineTest, SortedProbeWithoutAFollowingSeparatorCountsAsHigher) {
    // The second half of the file is one long last entry without a separator after it.
    std::string content =
        Join({"HEADER", "aa 1", "ab 2", "ac 3"}, "\n") + "zz" + std::string(30000, 'z');
    Register(1, "d.txt", content);
    EXPECT_EQ(DetectDelimiter(Path("d.txt")), "NONE");  // no line break after the middle
    // Detection finds nothing in this file, so a search would stop with the no-delimiters line.
    // Setting the cached separator by hand skips detection and lets the sorted method run.
    state_.Slot(1).Delimiter = "\n";
    state_.DictThreshold = kSorted;
    // A probe inside the long last entry finds no separator to align on. It has to send the search
    // towards the start of the file, where this key lies.
    EXPECT_EQ(Search(1, "ab"), "D1: ab 2\r\n");
    // The long last entry is found from the window and cut at the entry limit.
    EXPECT_EQ(Search(1, "zz"), "D1: " + std::string(kMaxEntryBytes, 'z') + "\r\n");
}

// Files smaller than the fixed reads (500 bytes at the end, 200 per probe, 10,000 window).
TEST_F(EngineTest, SortedMethodHandlesFilesSmallerThanItsReads) {
    state_.DictThreshold = kSorted;
    struct Case {
        std::string content;
        std::string phrase;
        std::string expected;
    };
    // The cases include an empty first line, a last entry with and without its separator, and a
    // file holding only the first line, which is never reported. The "b" case shows that a key
    // must match at the start of an entry, not inside "ab".
    const std::vector<Case> cases = {
        {"\n", "a", NoMatchesLine(1)},
        {"\na", "a", "D1: a\r\n"},
        {"H\nab\n", "ab", "D1: ab\r\n"},
        {"H\nab\nac", "ac", "D1: ac\r\n"},  // last entry whole, its last byte included
        {"H\nab\nac\n", "a", "D1: ab\r\nD1: ac\r\n"},
        {"H\nab\nac\n", "b", NoMatchesLine(1)},
        {"ab\n", "ab", NoMatchesLine(1)},
    };
    for (const auto& c : cases) {
        state_.Slot(1).Delimiter.clear();
        Register(1, "small.txt", c.content);
        EXPECT_EQ(Search(1, c.phrase), c.expected) << c.content;
    }
}

// ---- Entries without a following separator ------------------------------------------------------

TEST_F(EngineTest, LastEntryWithoutFinalSeparatorIsReportedWhole) {
    for (std::int32_t threshold : {kLinear, kSorted}) {
        state_.DictThreshold = threshold;
        state_.Slot(1).Delimiter.clear();
        // Nothing follows the last entry, so the end of the file has to end it.
        Register(1, "d.txt", "HEADER\naa\nabc last");
        EXPECT_EQ(Search(1, "abc"), "D1: abc last\r\n") << threshold;
    }
}

TEST_F(EngineTest, LinearEntryCutByTheChunkEndIsCompletedFromTheFile) {
    // The match starts just before byte 25,600; its entry ends in the next chunk.
    std::string content = "HEADER\n";
    while (content.size() < 25590) content += "x\n";
    // The size goes from 7 upwards in steps of 2 and stops at 25,591. "key entry" therefore fills
    // the last nine bytes before 25,600 and the rest of the entry lies beyond it.
    content += "key entry that crosses the chunk boundary\nkey next\n";
    Register(1, "d.txt", content);
    state_.DictThreshold = kLinear;
    EXPECT_EQ(Search(1, "key"),
              "D1: key entry that crosses the chunk boundary\r\nD1: key next\r\n");
}

// A match at every offset class around the edges of the reads (the 25,600-byte chunks of
// old and the 1 MiB blocks): found once, in file order with the next one.
TEST_F(EngineTest, LinearMatchIsFoundWhereverItLiesAgainstTheReads) {
    state_.DictThreshold = kLinear;
    for (const std::string sep : {"\n", "\r\n\r\n"}) {
        for (std::size_t edge : {std::size_t{25600}, std::size_t{1} << 20}) {
            // The shift is where the separator begins relative to the edge. With the four-byte
            // separator and the three-byte key, a shift of -8 ends the match one byte before the
            // edge, -6 to -1 split it across the edge, and 0 starts it exactly there.
            for (int shift = -8; shift <= 2; ++shift) {
                std::string content = "HEADER" + sep;
                // The new size is edge + shift; adding 8 before the cast and taking it off
                // afterwards keeps a negative shift from being converted to unsigned.
                content.resize(edge + static_cast<std::size_t>(shift + 8) - 8, 'x');
                content += sep + "key hit" + sep + "x" + sep + "key next" + sep;
                state_.Slot(1).Delimiter.clear();
                Register(1, "d.txt", content);
                ASSERT_EQ(Search(1, "key"), "D1: key hit\r\nD1: key next\r\n")
                    << "edge " << edge << " shift " << shift << " sep " << sep.size();
            }
        }
    }
}

TEST_F(EngineTest, LinearMethodReportsEveryMatchInFileOrderAcrossManyReads) {
    // About 2.6 MB of entries that share few prefixes, so matches are dense and some entries
    // run across every kind of edge; one entry is longer than the entry limit.
    std::string content = "HEADER\n";
    // A fixed seed gives the same file on every run, so a failure can be repeated. The unsigned
    // arithmetic below wraps around by definition.
    std::uint32_t x = 12345;
    while (content.size() < 2'600'000) {
        x = x * 1103515245 + 12345;
        const char* prefixes[] = {"ab", "abc", "b", "ka", "\x82\xa0"};
        content += prefixes[(x >> 8) % 5];
        content += std::string((x >> 16) % 300, static_cast<char>('a' + (x >> 4) % 3));
        content += '\n';
        // The long entry is added exactly once. Other entries are at most 303 bytes, so the size
        // can't jump over this range, and the 30,000 bytes added here carry it past the upper end.
        if (content.size() > 1'300'000 && content.size() < 1'300'400)
            content += "abc" + std::string(30000, 'L') + '\n';
    }
    Register(1, "d.txt", content);
    state_.DictThreshold = kLinear;
    for (const std::string key : {"abc", "ka", "\x82\xa0", "b", "abcc", "zz"}) {
        for (int maxHits : {32767, 7}) {
            state_.MaxHits = static_cast<std::int16_t>(maxHits);
            const std::string expected = LinearModel(content, "\n", key, 1, maxHits);
            // The model returns an empty string when nothing matches, as for "zz", while the
            // engine writes its no-matches line.
            ASSERT_EQ(Search(1, key), expected.empty() ? NoMatchesLine(1) : expected)
                << key << " " << maxHits;
        }
    }
}

TEST_F(EngineTest, OverlongEntryIsCutAtTheEntryLimit) {
    Register(1, "d.txt", "HEADER\nkey" + std::string(40000, 'q') + "\n");
    state_.DictThreshold = kLinear;
    // The limit covers the whole entry, key included, so three bytes of it go to "key".
    EXPECT_EQ(Search(1, "key"), "D1: key" + std::string(kMaxEntryBytes - 3, 'q') + "\r\n");
}

// The entries after a cut one are still reported, by either method.
TEST_F(EngineTest, EntriesAfterAnOverlongOneAreFound) {
    std::string content = "HEADER\nkey";
    content.append(40000, 'q');
    content += "\nkez 2\nkez 3\nzz\n";
    content.append(30000, 'z');
    Register(1, "d.txt", content + "\n");
    std::string hits = "D1: key";
    hits.append(kMaxEntryBytes - 3, 'q');
    hits += "\r\nD1: kez 2\r\nD1: kez 3\r\n";
    for (const auto threshold : {kLinear, kSorted}) {
        state_.DictThreshold = threshold;
        // Comparing inside EXPECT_TRUE keeps a failure from printing both very long strings.
        EXPECT_TRUE(Search(1, "ke") == hits) << threshold;
    }
}

// ---- Missing files
// ---------------------------------------------------------------------------------

TEST_F(EngineTest, UnreadableDictionaryGetsItsLineAndTheOthersAreStillSearched) {
    Register(1, "gone.txt", "HEADER\nab\n");
    Register(2, "here.txt", "HEADER\nab\n");
    std::filesystem::remove(Path("gone.txt"));
    // A directory exists under its name but can't be read as a dictionary, so it must get the same
    // line as a file that is gone.
    std::filesystem::create_directory(Path("dir.txt"));
    state_.Slot(3) = DictSlot{Path("dir.txt"), "", "", ""};
    LookupSelection sel;
    sel.Extdict[0] = sel.Extdict[1] = sel.Extdict[2] = true;
    LookupResult r = LookupPhrase(state_, "ab", sel, "");
    EXPECT_EQ(*r.Text,
              "*** CANNOT OPEN DICTIONARY 1 ***\r\nD2: ab\r\n*** CANNOT OPEN DICTIONARY 3 ***\r\n");
    EXPECT_EQ(r.HitCount, 1);
    // A file that disappears after its separator was cached is reported the same way.
    std::filesystem::remove(Path("here.txt"));
    // Slot 2 still has its separator from the first lookup, so detection is skipped and the
    // failure has to be noticed when the search opens the file.
    r = LookupPhrase(state_, "ab", sel, "");
    EXPECT_EQ(*r.Text,
              "*** CANNOT OPEN DICTIONARY 1 ***\r\n*** CANNOT OPEN DICTIONARY 2 ***\r\n"
              "*** CANNOT OPEN DICTIONARY 3 ***\r\n");
}

// ---- LookupPhrase
// --------------------------------------------------------------------------------

TEST_F(EngineTest, NothingSelectedBeepsAndKeepsTheCaption) {
    Register(4, "d.txt", "HEADER\nab\n");
    LookupSelection sel;
    // A selected slot without a path counts as not selected, and slot 4, which has a file, was not
    // chosen. Nothing is left to search.
    sel.Extdict[2] = true;  // slot 3 has no path
    LookupResult r = LookupPhrase(state_, "ab\r\ncd", sel, "");
    EXPECT_EQ(*r.Text, "*** NO DICTIONARIES SELECTED ***");
    EXPECT_FALSE(r.Caption);
    EXPECT_TRUE(r.Beep);
    // The text is kept with its line break here, whereas a lookup that really searches stores only
    // the part before the break.
    EXPECT_EQ(state_.LastPhrase, "ab\r\ncd");
}

TEST_F(EngineTest, BlankPhraseBeepsAndChangesNothing) {
    Register(5, "d.txt", "HEADER\nab\n");
    LookupSelection sel;
    sel.Extdict[4] = true;
    // The text is cut at the first line break before it is tested for blanks, so the last two
    // cases are blank although "ab" follows on the next line.
    for (std::string_view text : {"  ", "", "  \r\nab", "\nab"}) {
        LookupResult r = LookupPhrase(state_, text, sel, "");
        EXPECT_FALSE(r.Text);
        EXPECT_FALSE(r.Caption);
        EXPECT_TRUE(r.Beep);
        EXPECT_EQ(r.HitCount, 0);
    }
}

TEST_F(EngineTest, OnlyDictionaryFiveSelectedIsSearchedAndThePhraseIsCutAtTheFirstBreak) {
    Register(5, "d.txt", "HEADER\nabc 1\nabc 2\n");
    LookupSelection sel;
    sel.Extdict[4] = true;
    LookupResult r = LookupPhrase(state_, "abc\r\ndef", sel, "");
    EXPECT_EQ(*r.Text, "D5: abc 1\r\nD5: abc 2\r\n");
    EXPECT_EQ(*r.Caption, "Mojikoro Lookup:  abc   2 hits");
    EXPECT_EQ(state_.LastPhrase, "abc");
    EXPECT_FALSE(r.Beep);
}

TEST(CaptionTest, PhraseAndHitCount) {
    EXPECT_EQ(LookupCaption("0123456789"), "Mojikoro Lookup:  0123456789");
    // Ten bytes still fit. From eleven on, the first eight are kept and three dots are added.
    EXPECT_EQ(LookupCaption("0123456789A"), "Mojikoro Lookup:  01234567...");
    // This phrase is also eleven bytes, but a cut after eight would split the two-byte character
    // that starts at the eighth, so only seven bytes are kept.
    EXPECT_EQ(LookupCaption("0123456\x82\xa0\x82\xa0"), "Mojikoro Lookup:  0123456...");
    EXPECT_EQ(HitCountSuffix(0), "   0 hits");
    EXPECT_EQ(HitCountSuffix(1), "   1 hit");
    EXPECT_EQ(HitCountSuffix(2), "   2 hits");
}

TEST_F(EngineTest, AdoptLookupKeepsWhatTheWindowChangedMeanwhile) {
    for (int n = 1; n <= 3; ++n) Register(n, "d" + std::to_string(n) + ".txt", "HEADER\nab\n");
    LookupSelection sel;
    sel.Extdict = {true, true, true};
    // The lookup works on a copy while the live state can change. The snapshot taken before it is
    // what shows, at the merge, which slots were edited in between.
    const LookupState before = state_;
    LookupState after = state_;
    LookupPhrase(after, "ab\r\nignored", sel, "");
    ASSERT_EQ(after.Slot(2).Delimiter, "\n");
    // Meanwhile slot 2 was registered anew and slot 3 given another encoding.
    state_.Slot(2).Path = Path("other.txt");
    state_.Slot(3).Encoding = "EUC";
    state_.MaxHits = 7;
    AdoptLookup(state_, before, after);
    EXPECT_EQ(state_.LastPhrase, "ab");
    EXPECT_EQ(state_.LookedUpText, "ab\r\nignored");
    EXPECT_EQ(state_.HitCount, 3);
    // Slot 1 is unchanged since the snapshot, so the separator found by the lookup is taken over.
    // For slots 2 and 3 the path or the encoding differs, and a separator detected under the old
    // settings must not be cached for the new ones.
    EXPECT_EQ(state_.Slot(1).Delimiter, "\n");
    EXPECT_EQ(state_.Slot(2).Delimiter, "");
    EXPECT_EQ(state_.Slot(3).Delimiter, "");
    EXPECT_EQ(state_.Slot(2).Path, Path("other.txt"));
    // The limit was changed on the live state during the lookup and must not be put back to the
    // copy's value.
    EXPECT_EQ(state_.MaxHits, 7);
}

}  // namespace
}  // namespace mojikoro::lookup
