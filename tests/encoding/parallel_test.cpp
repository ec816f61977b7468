// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoding/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <random>
#include <stdexcept>
#include <string>

#include "encoding/encoding.h"
#include "encoding/parts.h"
#include "tests/encoding/bytes.h"
#include "tests/encoding/jis_texts.h"
#include "tests/encoding/pieces.h"
#include "tests/encoding/reference.h"

namespace mojikoro::encoding {
namespace {

using testing::B;
using testing::CR;
using testing::ESC;
using testing::Hex;
using testing::LF;

struct CutCase {
    const char* name;
    CutRule rule;
    std::string text;
    std::size_t from;
    std::size_t cut;
};

class NextCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(NextCutTest, FindsTheFirstPlaceAtOrAfter) {
    const CutCase& c = GetParam();
    EXPECT_EQ(NextCut(c.text, c.from, c.rule), c.cut) << Hex(c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, NextCutTest,
    ::testing::Values(
        // ShiftJisToJis: after every LF that ends a step, in whichever mode.
        CutCase{"LfAfterAscii", CutRule::LineEnd, B({'a', 'b', LF, 'c'}), 1, 3},
        CutCase{"LfAfterPairTrail", CutRule::LineEnd, B({'a', 0x82, 0x40, LF, 'c'}), 1, 4},
        // A high byte in front takes the LF as its trail byte.
        CutCase{"LfAfterHighByte", CutRule::LineEnd, B({'a', 0x82, LF, 'b', LF}), 1, 3},
        CutCase{"LfAfterPairs", CutRule::LineEnd, B({'a', 0x82, 0xA0, 0x88, 0x9F, LF, 'b'}), 1, 6},
        CutCase{"LfAfterPairsFromTheStart", CutRule::LineEnd, B({0x82, 0xA0, LF, 'b'}), 1, 3},
        CutCase{"LfAfterPairsAfterCr", CutRule::LineEnd, B({CR, 0x82, 0x40, 0x82, 0xA0, LF}), 1, 6},
        CutCase{"LfAfterOddRun", CutRule::LineEnd, B({0x82, 0xA0, 0xB1, LF, 'b', LF}), 1, 4},
        // Far from the start a run longer than kMostRun tells nothing; the letter after does.
        CutCase{"LfAfterTooLongARun", CutRule::LineEnd, std::string(kMostRun + 2, '\x82') + "\nb\n",
                kMostRun + 2, kMostRun + 5},
        CutCase{"LfFromTheStartOfALongRun", CutRule::LineEnd,
                std::string(kMostRun + 2, '\x82') + "\nb\n", 1, kMostRun + 3},
        CutCase{"EveryLfAfterKanaInUtf8", CutRule::EveryLf, B({0xEF, 0xBD, 0xB1, LF, 'b', LF}), 1,
                4},
        // Whatever is in front.
        CutCase{"EveryLfAfterHighByte", CutRule::EveryLf, B({'a', 0x82, LF, 'b', LF}), 1, 3},
        CutCase{"EveryLfAfterCr", CutRule::EveryLf, B({0xA4, 0xA2, CR, LF, 'b'}), 1, 4},
        CutCase{"EveryLfAtTheStart", CutRule::EveryLf, B({LF, 'b', LF}), 0, 1},
        CutCase{"EveryLfNone", CutRule::EveryLf, B({0xA4, 0xA2, CR}), 1, 3},
        // A CR LF or CR CR LF in kanji mode is one step; never after its CR.
        CutCase{"CrLfAfterAscii", CutRule::LineEnd, B({'a', CR, LF, 'b', LF}), 1, 3},
        CutCase{"CrLfAtTheStart", CutRule::LineEnd, B({CR, LF, 'b', LF}), 1, 2},
        CutCase{"CrLfAfterPairTrail", CutRule::LineEnd, B({0x82, 0x40, CR, LF, 'b', LF}), 1, 4},
        CutCase{"CrLfAfterLeadAndSpace", CutRule::LineEnd, B({0x82, ' ', CR, LF, 'b', LF}), 1, 4},
        CutCase{"CrLfAfterLetterAfterPair", CutRule::LineEnd,
                B({0x82, 0xA0, 0x88, 0x9F, '/', CR, LF, 'b'}), 1, 7},
        CutCase{"CrLfAfterHighByte", CutRule::LineEnd, B({'a', 0xA4, CR, LF, 'b', LF}), 1, 4},
        CutCase{"CrCrLf", CutRule::LineEnd, B({0x82, 0xA0, CR, CR, LF, 'b', LF}), 3, 5},
        CutCase{"CrLfAfterCrLf", CutRule::LineEnd, B({0x82, 0xA0, CR, LF, CR, LF, 'b', LF}), 5, 6},
        CutCase{"CutAtFromItself", CutRule::LineEnd, B({'a', LF, 'b', LF}), 2, 2},
        CutCase{"LfBeforeFrom", CutRule::LineEnd, B({'a', LF, 'b'}), 3, 3},
        CutCase{"NoLf", CutRule::LineEnd, "abc", 1, 3},
        CutCase{"FromPastTheEnd", CutRule::LineEnd, "a\nb", 9, 3},
        CutCase{"NoTrailAfterControl", CutRule::NoTrail, B({0x82, 0xA0, 0x82, ' ', 'a'}), 1, 4},
        CutCase{"NoTrailNotAfterTrail", CutRule::NoTrail, B({0x82, 0x40, 'a', '\n'}), 1, 3},
        CutCase{"NoTrailAfterTwoLetters", CutRule::NoTrail, B({0x82, 0x61, 'a', 'b'}), 1, 3},
        CutCase{"NoTrailNotAfterATrailLetter", CutRule::NoTrail, B({0x82, 0x61, 0x82, 0x62}), 1, 4},
        CutCase{"KanjiOutThenLf", CutRule::KanjiOut,
                B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'B', LF, 'a'}), 1, 8},
        CutCase{"RomanOutThenCr", CutRule::KanjiOut, B({'x', ESC, '(', 'J', CR, LF}), 1, 4},
        // Before an ASCII letter a Shift_JIS lead byte may still wait for its partner.
        CutCase{"KanjiOutThenLetter", CutRule::KanjiOut, B({ESC, '(', 'B', 'a', ESC, '(', 'B', LF}),
                1, 7},
        // A space or any other byte below 0x40 is no trail byte either.
        CutCase{"KanjiOutThenSpace", CutRule::KanjiOut, B({'x', ESC, '(', 'B', ' ', '['}), 1, 4},
        // An ESC may begin a kanji-in, dropped, after which a waiting lead byte takes a pair.
        CutCase{"KanjiOutThenEscape", CutRule::KanjiOut,
                B({ESC, '(', 'B', ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'J', '/'}), 1, 11},
        CutCase{"KanjiInThenLf", CutRule::KanjiOut, B({ESC, '$', 'B', LF}), 1, 4},
        CutCase{"KanjiOutEndingBeforeFrom", CutRule::KanjiOut, B({ESC, '(', 'B', LF, 'a'}), 4, 5},
        // Out of every segment at an LF behind no ESC since the start or a kanji-out.
        CutCase{"RepairLfInAStrippedText", CutRule::Repair,
                B({'$', 'B', '$', '"', '(', 'B', LF, 'a'}), 1, 7},
        CutCase{"RepairNotInAnIntactSegment", CutRule::Repair,
                B({ESC, '$', 'B', '$', '"', LF, 'a', LF, 'b'}), 1, 9},
        CutCase{"RepairLfAfterAKanjiOut", CutRule::Repair,
                B({ESC, '$', 'B', ESC, '(', 'B', ' ', 'x', LF, 'b'}), 7, 9},
        CutCase{"RepairKanjiOutItself", CutRule::Repair, B({ESC, '(', 'J', CR, LF}), 1, 3},
        // Far from the start: a "(B" at an even and at an odd place first.
        CutCase{"RepairFarNeedsBothParities", CutRule::Repair,
                std::string(kRepairBack + 8, 'a') + "(B\n(B\nz", kRepairBack + 8, kRepairBack + 14},
        CutCase{"HeaderLineNotBeforeAFold", CutRule::HeaderLine, "a\r\n b\r\n\tc\r\nd", 1, 11},
        CutCase{"HeaderLineAfterLfAlone", CutRule::HeaderLine, "a\nb\n", 1, 2},
        CutCase{"HeaderLineNextByteUnknown", CutRule::HeaderLine, "a\r\n", 1, 3},
        CutCase{"KanjiOutAtTheEnd", CutRule::KanjiOut, B({'a', ESC, '(', 'B'}), 1, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// The mode ShiftJisToJis of the whole is in at a place LineEnd allows.
TEST(KanjiModeAtTest, IsTheModeOfTheWholeThere) {
    struct Row {
        std::string text;
        std::size_t cut;
        bool kanji;
    };
    const Row rows[] = {
        {B({0x82, 0xA0, CR, LF, 'b'}), 4, true},      // a line end in kanji mode keeps it
        {B({0x82, 0xA0, CR, CR, LF, 'b'}), 5, true},  // CR CR LF too
        {B({0x82, 0xA0, CR, LF, CR, LF, 'b'}), 6, true},
        {B({0x82, 0xA0, LF, 'b'}), 3, false},  // an LF alone ends it
        {B({0x82, 0xA0, CR, LF, LF, 'b'}), 5, false},
        {B({'a', 0x82, LF, 'b'}), 3, true},       // the LF as a trail
        {B({'a', 0xA4, CR, LF, 'b'}), 4, false},  // the CR as a trail, the LF alone
        {B({'a', CR, LF, 'b'}), 3, false},
        {B({0x82, 0xA0, 'a', CR, LF, 'b'}), 5, false},
        {B({LF, 'b'}), 0, false},
    };
    for (const Row& r : rows) {
        if (r.cut != 0) {
            EXPECT_EQ(NextCut(r.text, r.cut, CutRule::LineEnd), r.cut) << Hex(r.text);
        }
        EXPECT_EQ(KanjiModeAt(r.text, r.cut), r.kanji) << Hex(r.text) << " at " << r.cut;
    }
}

using Routine = std::string (*)(std::string_view);

struct PartsCase {
    const char* name;
    Routine routine;
    PartStep (*makeStep)();
    CutRule rule;
    Routine reference;  // step by step, as tests/encoding/reference.h writes it
    // Where a part must begin in the state the whole is in there: the routine on the cores.
    void (*pieces)(std::string_view, const PieceSink&, const CoresOptions&) = nullptr;
};

class PartsTest : public ::testing::TestWithParam<PartsCase> {};

// Random texts of the bytes that matter (escapes, line ends, lead and trail bytes), cut
// into parts of a few bytes at every kind of place: the parts, converted on several
// threads, join to the conversion of the whole.
TEST_P(PartsTest, PartsJoinToTheWholeResult) {
    const PartsCase& c = GetParam();
    const std::string alphabet[] = {
        "\x1B$B", "\x1B$@", "\x1B(B", "\x1B(J", "\x1B", "$",    "(",    "B",    "@",    "\r",
        "\n",     "\r\r\n", "a",      "\x82",   "\xA0", "\xA4", "\x40", "\xE0", "\r\n", "a\r\n"};
    std::mt19937 rng(31);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<std::size_t> length(0, 200);
    std::uniform_int_distribution<std::size_t> partSize(1, 24);
    std::uniform_int_distribution<unsigned> threads(1, 4);
    const PartConversion steps = [&c](std::size_t, std::string_view part, detail::Writer& out) {
        out.PutRun(c.routine(part).data(), c.routine(part).size());
    };
    for (int iteration = 0; iteration < 3000; ++iteration) {
        std::string text;
        for (std::size_t n = length(rng); n > 0; --n) text += alphabet[pick(rng)];
        const CoresOptions options{threads(rng), partSize(rng), 0};
        std::string joined;
        const PieceSink sink = [&](std::string_view piece) {
            EXPECT_FALSE(piece.empty());
            joined += piece;
            return true;
        };
        const std::string whole = Hex(c.routine(text));
        if (c.pieces != nullptr) {
            c.pieces(text, sink, options);
            ASSERT_EQ(Hex(joined), whole) << Hex(text) << " pieces of " << options.partSize;
            continue;
        }
        ConvertOnCores(text, c.rule, steps, sink, options);
        ASSERT_EQ(Hex(joined), whole) << Hex(text) << " parts of " << options.partSize;
        // The same with each part through a fresh part-wise step, as mojiconv runs them.
        joined.clear();
        StepOnCores(text, c.rule, c.makeStep, sink, options);
        ASSERT_EQ(Hex(joined), whole) << Hex(text) << " steps, parts of " << options.partSize;
    }
}

// Texts of a few lines (tests/encoding/pieces.h) cut at any place the rule allows: the two
// halves, each converted from the start (or all the parts on the cores, each in the state
// the whole is in at its start), join to the whole and to the step-by-step reference.
TEST_P(PartsTest, EveryCutNearALineEndJoins) {
    const PartsCase& c = GetParam();
    for (const std::string& text : mojikoro::testing::LineEndTexts()) {
        const std::string whole = Hex(c.routine(text));
        ASSERT_EQ(Hex(c.reference(text)), whole) << Hex(text);
        if (c.pieces != nullptr) {
            std::string joined;
            c.pieces(text,
                     [&](std::string_view piece) {
                         joined += piece;
                         return true;
                     },
                     {3, 1, 0});
            ASSERT_EQ(Hex(joined), whole) << Hex(text);
            continue;
        }
        for (std::size_t at = 1; at < text.size(); ++at) {
            if (NextCut(text, at, c.rule) != at) continue;
            const std::string_view view = text;
            ASSERT_EQ(Hex(c.routine(view.substr(0, at)) + c.routine(view.substr(at))), whole)
                << Hex(text) << " cut at " << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Routines, PartsTest,
    ::testing::Values(
        PartsCase{"JisToShiftJis", JisToShiftJis, JisToShiftJisParts, CutRule::KanjiOut,
                  [](std::string_view t) { return reference::JisToShiftJis(std::string(t)); }},
        PartsCase{"OldJisToShiftJis", OldJisToShiftJis, OldJisToShiftJisParts, CutRule::KanjiOut,
                  [](std::string_view t) {
                      return reference::JisToShiftJis(
                          reference::NormalizeOldJisEscapes(std::string(t)));
                  }},
        PartsCase{"EucToShiftJis", EucToShiftJis, EucToShiftJisParts, CutRule::EveryLf,
                  [](std::string_view t) { return reference::EucToShiftJis(std::string(t)); }},
        PartsCase{"ShiftJisToJis", ShiftJisToJis, ShiftJisToJisParts, CutRule::LineEnd,
                  [](std::string_view t) { return reference::ShiftJisToJis(std::string(t)); },
                  ShiftJisToJisPieces},
        PartsCase{"ShiftJisToEuc", ShiftJisToEuc, ShiftJisToEucParts, CutRule::EveryLf,
                  [](std::string_view t) { return reference::ShiftJisToEuc(std::string(t)); }},
        PartsCase{
            "NormalizeOldJisEscapes", NormalizeOldJisEscapes, NormalizeOldJisEscapesParts,
            CutRule::EveryLf,
            [](std::string_view t) { return reference::NormalizeOldJisEscapes(std::string(t)); }},
        PartsCase{"AddMissingEscapes", AddMissingEscapes, AddMissingEscapesParts, CutRule::Repair,
                  [](std::string_view t) { return reference::AddMissingEscapes(std::string(t)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The escape repair cut at every place its rule allows (parts of one byte), in texts past
// kRepairBack: JIS texts whose ESCs were all lost behind intact ones, and a segment left open
// over many lines whose only "(B" stand off its grid, then one on it, which closes it. The
// parts, each repaired from the start, join to the whole; the texts that lost their ESCs
// are cut at their line ends.
TEST(RepairCutTest, EveryCutFarFromTheStartJoins) {
    std::mt19937 rng(43);
    std::uniform_int_distribution<std::size_t> ascii(0, 9);
    std::string lines;
    while (lines.size() < kRepairBack + 4096) {
        lines += std::string(ascii(rng), 'a') + "\x82\xA0\x88\x9F" + std::string(ascii(rng), ' ') +
                 "\x82\xA2" + (ascii(rng) < 3 ? "\r\n" : "\n");
    }
    const std::string intact = ShiftJisToJis(lines);
    std::string stripped = intact;
    std::erase(stripped, '\x1B');
    const std::string random = testing::RandomJisText(rng, kRepairBack + 4096);
    std::string randomStripped = random;
    std::erase(randomStripped, '\x1B');
    // ESC $ B, then pairs on odd places: each "(" stands on an even one.
    std::string open = "\x1B$B";
    while (open.size() < kRepairBack + 4096) open += "$\"$\"x(B\n";
    open += "(B\n$\"(B\nab\n";
    const std::string texts[] = {intact + stripped, random + randomStripped, open};
    const PartConversion steps = [](std::size_t, std::string_view part, detail::Writer& out) {
        const std::string repaired = AddMissingEscapes(part);
        out.PutRun(repaired.data(), repaired.size());
    };
    for (const std::string& text : texts) {
        std::string joined;
        ConvertOnCores(text, CutRule::Repair, steps,
                       [&](std::string_view piece) {
                           joined += piece;
                           return true;
                       },
                       {3, 1});
        ASSERT_TRUE(joined == AddMissingEscapes(text)) << text.size();
    }
    std::size_t cuts = 0;
    for (std::size_t at = NextCut(texts[0], intact.size() + 1, CutRule::Repair);
         at < texts[0].size(); at = NextCut(texts[0], at + 1, CutRule::Repair))
        ++cuts;
    // Every line end but the last, which ends the text.
    EXPECT_EQ(cuts + 1,
              static_cast<std::size_t>(std::count(stripped.begin(), stripped.end(), '\n')));
}

// Parts of a few bytes on several threads: the kind of the whole, however the parts fall on
// escapes and on the Shift_JIS or EUC decision.
TEST(ClassifyOnCoresTest, GivesTheKindOfTheWhole) {
    const std::string alphabet[] = {"\x1B$B", "\x1B$@", "\x1B", "$",    "B",    "@",   "a",
                                    "\n",     "\x82",   "\xA0", "\xA4", "\xE0", "\x40"};
    std::mt19937 rng(37);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<std::size_t> length(0, 60);
    std::uniform_int_distribution<std::size_t> partSize(1, 12);
    for (int iteration = 0; iteration < 20000; ++iteration) {
        std::string text;
        for (std::size_t n = length(rng); n > 0; --n) text += alphabet[pick(rng)];
        ASSERT_EQ(ClassifyOnCores(text, {3, partSize(rng)}), ClassifyText(text)) << Hex(text);
    }
}

TEST(ConvertOnCoresTest, RefusingSinkGetsNothingMore) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "line\n";
    const PartConversion copy = [](std::size_t, std::string_view part, detail::Writer& out) {
        out.PutRun(part.data(), part.size());
    };
    for (unsigned threads : {1u, 4u}) {
        int pieces = 0;
        ConvertOnCores(text, CutRule::LineEnd, copy, [&](std::string_view) { return ++pieces < 3; },
                       {threads, 10});
        EXPECT_EQ(pieces, 3);
    }
}

// A conversion that fails on the cores (memory for its buffer) stops the others: the parts
// handed on stay in order and are not handed again, the rest is converted on this thread,
// and what fails there too reaches the caller with nothing after the part it stopped at. A
// sink that throws gets nothing more, and its exception reaches the caller.
TEST(ConvertOnCoresTest, AFailureLosesNoPartAndRepeatsNone) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "line " + std::to_string(i) + "\n";
    const std::size_t failing = 37;  // of the parts of 40 bytes or more
    struct Case {
        unsigned threads;
        bool always;  // the conversion of that part fails on this thread too
        bool sinkThrows;
    };
    for (const Case c : {Case{2, false, false}, Case{8, false, false}, Case{1, true, false},
                         Case{8, true, false}, Case{1, false, true}, Case{8, false, true}}) {
        SCOPED_TRACE(::testing::Message() << c.threads << " threads, always " << c.always
                                          << ", sink throws " << c.sinkThrows);
        std::atomic<bool> failed{false};
        std::vector<std::string_view> parts;
        const PartConversion copy = [&](std::size_t i, std::string_view part, detail::Writer& out) {
            if (i == failing && !c.sinkThrows && (c.always || !failed.exchange(true)))
                throw std::bad_alloc();
            out.PutRun(part.data(), part.size());
        };
        std::string joined;
        std::size_t pieces = 0;
        const auto sink = [&](std::string_view piece) {
            if (c.sinkThrows && pieces == failing) throw std::runtime_error("sink");
            ++pieces;
            joined.append(piece);
            return true;
        };
        bool thrown = false;
        try {
            ConvertOnCores(text, CutRule::LineEnd, copy, sink, {c.threads, 40});
        } catch (const std::exception&) {
            thrown = true;
        }
        const bool whole = !c.always && !c.sinkThrows && c.threads > 1;
        EXPECT_EQ(thrown, !whole);
        if (whole) {
            EXPECT_EQ(joined, text);
        } else {
            EXPECT_EQ(pieces, failing);
            EXPECT_EQ(joined, text.substr(0, joined.size()));
        }
    }
}

// Texts from kOnCoresFrom on take the cores in the Pieces routines, each with its rule.
TEST(ConvertOnCoresTest, LongTextsInThePiecesRoutines) {
    const std::string sjis = "\x82\xA0\x82\xA2 kana\r\n\x88\x9F\n";
    std::string base;
    while (base.size() < kOnCoresFrom + 4096) base += sjis;
    const std::string jis = ShiftJisToJis(base);
    const std::string euc = ShiftJisToEuc(base);
    std::string oldJis = jis;
    for (std::size_t at = 0; (at = oldJis.find("\x1B$B", at)) != std::string::npos; at += 3)
        oldJis[at + 2] = '@';
    EXPECT_TRUE(mojikoro::testing::Joined(ShiftJisToJisPieces, base) == jis);
    EXPECT_TRUE(mojikoro::testing::Joined(ShiftJisToEucPieces, base) == euc);
    EXPECT_TRUE(mojikoro::testing::Joined(JisToShiftJisPieces, jis) == base);
    EXPECT_TRUE(mojikoro::testing::Joined(OldJisToShiftJisPieces, oldJis) == base);
    EXPECT_TRUE(mojikoro::testing::Joined(EucToShiftJisPieces, euc) == base);
}

}  // namespace
}  // namespace mojikoro::encoding
