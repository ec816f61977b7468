// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "encoding/encoding.h"
#include "encoding/parts.h"
#include "encoding/steps.h"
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

using Routine = std::string (*)(std::string_view);

// One row for a routine that takes a text and returns a new one. The routine is part of the row,
// so one test body serves all the conversion tables below.
struct TextCase {
    const char* name;
    Routine routine;
    std::string input;
    std::string expected;
};

class TextRoutineTest : public ::testing::TestWithParam<TextCase> {};

// Both sides are compared as hex, so a failure shows bytes and not unreadable text.
TEST_P(TextRoutineTest, GivesBytes) {
    const TextCase& c = GetParam();
    EXPECT_EQ(Hex(c.routine(c.input)), Hex(c.expected)) << "input " << Hex(c.input);
}

// GoogleTest makes this part of the test's name, so a row's name must be unique in its table and
// hold only letters, digits and underscores.
std::string Name(const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; }

// これが仮名漢字混じりの日本語です in its three forms.
const std::string kSampleSjis = B({0x82, 0xB1, 0x82, 0xEA, 0x82, 0xAA, 0x89, 0xBC, 0x96, 0xBC, 0x8A,
                                   0xBF, 0x8E, 0x9A, 0x8D, 0xAC, 0x82, 0xB6, 0x82, 0xE8, 0x82, 0xCC,
                                   0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, 0x82, 0xC5, 0x82, 0xB7});
// The 16 characters as 32 bytes between a kanji-in and a kanji-out of three bytes each, 38 in all.
// The double backslash is one byte, the second half of a pair.
const std::string kSampleJis = "\x1B$B$3$l$,2>L>4A;z:.$8$j$NF|K\\8l$G$9\x1B(J";
// EUC is the JIS pair with the top bit of both bytes set, so the first pair 24 33 becomes A4 B3.
// The literal repeats the segment of kSampleJis without its escapes; the two must be changed
// together.
const std::string kSampleEuc = [] {
    std::string euc;
    for (char c : std::string("$3$l$,2>L>4A;z:.$8$j$NF|K\\8l$G$9")) {
        euc += static_cast<char>(static_cast<unsigned char>(c) + 0x80);
    }
    return euc;
}();

INSTANTIATE_TEST_SUITE_P(
    JisToShiftJis, TextRoutineTest,
    ::testing::Values(
        TextCase{"Empty", JisToShiftJis, "", ""},
        TextCase{"Ascii", JisToShiftJis, "plain\r\ntext", "plain\r\ntext"},
        TextCase{"Segment", JisToShiftJis,
                 B({0x61, 0x62, ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'B', 0x63, 0x64}),
                 B({0x61, 0x62, 0x82, 0xA0, 0x63, 0x64})},
        TextCase{"OddSegment", JisToShiftJis, B({ESC, '$', 'B', 0x24, 0x22, 0x24, ESC, '(', 'J'}),
                 B({0x82, 0xA0, '?', '?', '?'})},
        TextCase{"EndsInKanjiMode", JisToShiftJis, B({ESC, '$', 'B', 0x24, 0x22, 0x24, 0x24}),
                 B({0x82, 0xA0, 0x82, 0xA2})},
        TextCase{"EarlierKanjiOutCloses", JisToShiftJis,
                 B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'J', 'x', ESC, '(', 'B'}),
                 B({0x82, 0xA0, 'x', ESC, '(', 'B'})},
        TextCase{"StrayEscapesStay", JisToShiftJis,
                 B({ESC, '(', 'B', ESC, '(', 'I', 0xB1, ESC, '$', '@', 0x24, 0x22}),
                 B({ESC, '(', 'B', ESC, '(', 'I', 0xB1, ESC, '$', '@', 0x24, 0x22})},
        TextCase{"LineEndInsideSegment", JisToShiftJis, B({ESC, '$', 'B', CR, LF}),
                 B({0x77, 0x29})},
        TextCase{"OutOfRangePair", JisToShiftJis, B({ESC, '$', 'B', 0xA0, 0x21}), "??"},
        TextCase{"KanjiInInsideSegmentIsPaired", JisToShiftJis,
                 B({ESC, '$', 'B', ESC, '$', 'B', 0x24}),
                 JisPairToShiftJis(ESC, '$') + JisPairToShiftJis('B', 0x24)},
        TextCase{"EmptySegment", JisToShiftJis, B({ESC, '$', 'B', ESC, '(', 'B'}), ""},
        TextCase{"KanjiInCutAtEnd", JisToShiftJis, B({'a', ESC, '$'}), B({'a', ESC, '$'})},
        TextCase{"Sample", JisToShiftJis, kSampleJis, kSampleSjis}),
    Name);

// As JisToShiftJis after every ESC $ @ is rewritten as ESC $ B, inside segments too.
INSTANTIATE_TEST_SUITE_P(
    OldJisToShiftJis, TextRoutineTest,
    ::testing::Values(
        TextCase{"Empty", OldJisToShiftJis, "", ""},
        TextCase{"OldKanjiIn", OldJisToShiftJis, B({ESC, '$', '@', 0x24, 0x22, ESC, '(', 'J', 'a'}),
                 B({0x82, 0xA0, 'a'})},
        TextCase{"BothKanjiIns", OldJisToShiftJis,
                 B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'B', ESC, '$', '@', 0x24, 0x24}),
                 B({0x82, 0xA0, 0x82, 0xA2})},
        TextCase{"OldKanjiInInsideSegment", OldJisToShiftJis,
                 B({ESC, '$', 'B', ESC, '$', '@', 0x24}),
                 JisPairToShiftJis(ESC, '$') + JisPairToShiftJis('B', 0x24)},
        TextCase{"OldKanjiInAtOddOffset", OldJisToShiftJis, B({ESC, '$', 'B', 'x', ESC, '$', '@'}),
                 JisPairToShiftJis('x', ESC) + JisPairToShiftJis('$', 'B')},
        TextCase{"AtSignLeftOver", OldJisToShiftJis, B({ESC, '$', 'B', ESC, '$', '@'}),
                 JisPairToShiftJis(ESC, '$') + "???"},
        TextCase{"Sample", OldJisToShiftJis, kSampleJis, kSampleSjis}),
    Name);

INSTANTIATE_TEST_SUITE_P(
    EucToShiftJis, TextRoutineTest,
    ::testing::Values(
        TextCase{"Empty", EucToShiftJis, "", ""},
        TextCase{"Ascii", EucToShiftJis, "abc\r\n", "abc\r\n"},
        TextCase{"Hiragana", EucToShiftJis, B({0xA4, 0xA2}), B({0x82, 0xA0})},
        TextCase{"NegativeCellOddRow", EucToShiftJis, B({0xA5, 0x41}), "??"},
        TextCase{"NegativeCellEvenRow", EucToShiftJis, B({0xA4, 0x41}), B({0x82, 0x3F})},
        TextCase{"LoneLeadAtEnd", EucToShiftJis, B({'a', 0xA4}), "a???"},
        TextCase{"LoneLowHighByteAtEnd", EucToShiftJis, B({'a', 0x8E}), B({'a', 0x8E})},
        TextCase{"SingleShiftKatakana", EucToShiftJis, B({0x8E, 0xB1, 0xA4}),
                 B({0x8E}) + JisPairToShiftJis(0xB1 - 0x80, 0xA4 - 0x80)},
        TextCase{"Sample", EucToShiftJis, kSampleEuc, kSampleSjis}),
    Name);

INSTANTIATE_TEST_SUITE_P(
    ShiftJisToEuc, TextRoutineTest,
    ::testing::Values(TextCase{"Empty", ShiftJisToEuc, "", ""},
                      TextCase{"Ascii", ShiftJisToEuc, "abc\r\n", "abc\r\n"},
                      TextCase{"Hiragana", ShiftJisToEuc, B({0x82, 0xA0}), B({0xA4, 0xA2})},
                      TextCase{"LoneLeadAtEnd", ShiftJisToEuc, B({'a', 0x82}), "a???"},
                      TextCase{"UserDefinedLead", ShiftJisToEuc, B({0xF0, 0x40}), B({0xA1, 0xA9})},
                      TextCase{"HalfWidthKatakanaLow", ShiftJisToEuc, B({0xB1, 'a'}),
                               B({0xA1, 0xA9})},
                      TextCase{"Sample", ShiftJisToEuc, kSampleSjis, kSampleEuc}),
    Name);

// ESC $ B opens kanji mode at the first two-byte character, and ESC ( J closes it before ASCII or
// at the end. A line end in kanji mode closes it with ESC ( B, writes CR LF and opens it again at
// once, so 82 A0 CR LF ends in an empty segment. In that mode CR LF, CR CR LF and a lone CR all
// come out as CR LF; outside it, line ends pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    ShiftJisToJis, TextRoutineTest,
    ::testing::Values(
        TextCase{"Empty", ShiftJisToJis, "", ""},
        TextCase{"AsciiGetsNoEscapes", ShiftJisToJis, "abc\r\r\ndef\r\n", "abc\r\r\ndef\r\n"},
        TextCase{"KanjiThenAscii", ShiftJisToJis, B({0x82, 0xA0, 0x61}),
                 B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'J', 0x61})},
        TextCase{"KanjiAlone", ShiftJisToJis, B({0x82, 0xA0}),
                 B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'J'})},
        TextCase{"LineEndInKanjiMode", ShiftJisToJis, B({0x82, 0xA0, CR, LF, 0x82, 0xA2}),
                 B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'B', CR, LF, ESC, '$', 'B', 0x24, 0x24,
                    ESC, '(', 'J'})},
        TextCase{"SoftBreakInKanjiMode", ShiftJisToJis, B({0x82, 0xA0, CR, CR, LF, 0x82, 0xA2}),
                 B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'B', CR, LF, ESC, '$', 'B', 0x24, 0x24,
                    ESC, '(', 'J'})},
        TextCase{"SoftBreakOutsideKanjiMode", ShiftJisToJis, B({'a', CR, CR, LF, 'b'}),
                 B({'a', CR, CR, LF, 'b'})},
        TextCase{
            "EndsWithKanjiAndLineEnd", ShiftJisToJis, B({0x82, 0xA0, CR, LF}),
            B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'B', CR, LF, ESC, '$', 'B', ESC, '(', 'J'})},
        TextCase{"NextLineStartsInKanjiMode", ShiftJisToJis, B({0x82, 0xA0, CR, LF, 0x61}),
                 B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'B', CR, LF, ESC, '$', 'B', ESC, '(', 'J',
                    0x61})},
        TextCase{
            "CrAtEndInKanjiMode", ShiftJisToJis, B({0x82, 0xA0, CR}),
            B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'B', CR, LF, ESC, '$', 'B', ESC, '(', 'J'})},
        // A CR without LF is a line end of its own; the kanji after it is kept whole.
        TextCase{"LoneCrKeepsNextByte", ShiftJisToJis, B({0x82, 0xA0, CR, 0x82, 0xA2}),
                 B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'B', CR, LF, ESC, '$', 'B', 0x24, 0x24,
                    ESC, '(', 'J'})},
        TextCase{"LoneLeadAtEndInKanjiMode", ShiftJisToJis, B({0x82, 0xA0, 0x82}),
                 B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'J', '?', '?', '?'})},
        TextCase{"LoneLeadAtEndOutside", ShiftJisToJis, B({'a', 0x82}), "a???"},
        TextCase{"OutOfRangePair", ShiftJisToJis, B({0xF0, 0x40}),
                 B({ESC, '$', 'B', 0x21, 0x29, ESC, '(', 'J'})},
        TextCase{"Sample", ShiftJisToJis, kSampleSjis, kSampleJis}),
    Name);

// Just the last byte of ESC $ @ changes, to B, so the length of the text stays the same. Of two
// ESC in a row the second one starts the sequence. Kanji-out escapes are left alone, and so is a
// sequence cut off by the end of the text.
INSTANTIATE_TEST_SUITE_P(
    NormalizeOldJisEscapes, TextRoutineTest,
    ::testing::Values(TextCase{"Empty", NormalizeOldJisEscapes, "", ""},
                      TextCase{"NoSequence", NormalizeOldJisEscapes, "$@ (J abc", "$@ (J abc"},
                      TextCase{"OldKanjiIn", NormalizeOldJisEscapes,
                               B({ESC, '$', '@', 0x24, 0x22, ESC, '(', 'J'}),
                               B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'J'})},
                      TextCase{"Several", NormalizeOldJisEscapes,
                               B({ESC, '$', '@', 'a', ESC, ESC, '$', '@', ESC, '$', '@'}),
                               B({ESC, '$', 'B', 'a', ESC, ESC, '$', 'B', ESC, '$', 'B'})},
                      TextCase{"OthersUntouched", NormalizeOldJisEscapes,
                               B({ESC, '$', 'B', ESC, '(', 'J', ESC, '(', 'B', ESC, '$'}),
                               B({ESC, '$', 'B', ESC, '(', 'J', ESC, '(', 'B', ESC, '$'})}),
    Name);

INSTANTIATE_TEST_SUITE_P(
    AddMissingEscapes, TextRoutineTest,
    ::testing::Values(
        TextCase{"Empty", AddMissingEscapes, "", ""},
        TextCase{"NoSequence", AddMissingEscapes, "a$b(c$", "a$b(c$"},
        TextCase{"BothKinds", AddMissingEscapes, B({0x24, 0x42, 0x61, 0x62, 0x28, 0x4A}),
                 B({ESC, 0x24, 0x42, 0x61, 0x62, ESC, 0x28, 0x4A})},
        TextCase{"Repeated", AddMissingEscapes, B({0x78, 0x24, 0x42, 0x24, 0x42, 0x28, 0x42}),
                 B({0x78, ESC, 0x24, 0x42, 0x24, 0x42, ESC, 0x28, 0x42})},
        TextCase{"CorrectJisUnchanged", AddMissingEscapes,
                 B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'B'}),
                 B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'B'})},
        // だ is 0x2440: inside a segment "$@" is a character, not an escape.
        TextCase{"NotInsideSegment", AddMissingEscapes,
                 B({ESC, '$', 'B', 0x24, 0x40, ESC, '(', 'B'}),
                 B({ESC, '$', 'B', 0x24, 0x40, ESC, '(', 'B'})},
        // Outside a segment "(B" and "(J" are ASCII; a "$B" no segment follows is too.
        TextCase{"DollarBeforeParen", AddMissingEscapes, "$(B", "$(B"},
        TextCase{"NoSegmentFollows", AddMissingEscapes, "x(B$@(J$B echo $BASH",
                 "x(B$@(J$B echo $BASH"},
        TextCase{"AllFour", AddMissingEscapes, "x$@0!(J$B0!(B",
                 B({'x', ESC, '$', '@', '0', '!', ESC, '(', 'J', ESC, '$', 'B', '0', '!', ESC, '(',
                    'B'})}),
    Name);

// The arguments are ints, so values that are not bytes must be answered as well. Whatever has no
// JIS place gives 21 29, the full-width question mark; that covers the lead A1 of the half-width
// range as well as F0.
TEST(ShiftJisPairToJisTest, KnownPairs) {
    struct Row {
        int s1, s2, row, cell;
    };
    const Row rows[] = {
        {0x88, 0x9F, 0x30, 0x21},
        {0x82, 0xA0, 0x24, 0x22},
        {0xEA, 0xA4, 0x74, 0x26},
        {0xF0, 0x40, 0x21, 0x29},
        {0x81, 0x40, 0x21, 0x21},
        {0x00, 0x00, 0x21, 0x29},
        {0xA1, 0x40, 0x21, 0x29},
        {0xFF, 0xFF, 0x21, 0x29},
        // Far outside the byte range: still the full-width question mark, no overflow.
        {2147483647, -2147483647 - 1, 0x21, 0x29},
    };
    for (const Row& r : rows) {
        const JisPair j = ShiftJisPairToJis(r.s1, r.s2);
        EXPECT_EQ(j.row, r.row) << r.s1 << "," << r.s2;
        EXPECT_EQ(j.cell, r.cell) << r.s1 << "," << r.s2;
    }
}

TEST(JisPairToShiftJisTest, KnownPairs) {
    struct Row {
        int j1, j2;
        std::string expected;
    };
    const Row rows[] = {
        {0x30, 0x21, B({0x88, 0x9F})},
        {0x24, 0x22, B({0x82, 0xA0})},
        {0x5F, 0x21, B({0xE0, 0x40})},
        {0x0D, 0x0A, B({0x77, 0x29})},
        {0xA0, 0x21, "??"},
        {159, 0x21, "??"},
        {158, 129, B({0xFF, 0xFF})},
        {157, 224, "??"},
        {158, 130, "??"},
        {0x25, -63, "??"},
        {0x24, -63, B({0x82, 0x3F})},
        {2147483647, 2147483647, "??"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Hex(JisPairToShiftJis(r.j1, r.j2)), Hex(r.expected)) << r.j1 << "," << r.j2;
    }
}

// The limit is in bytes and is an upper bound. A two-byte character that would cross it is left
// out whole: "a" 82 A0 "b" cut at 2 gives "a", and 82 A0 cut at 1 gives nothing. A limit beyond
// the end gives the whole text.
TEST(ShiftJisPrefixTest, NeverSplitsATwoByteCharacter) {
    struct Row {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    const Row rows[] = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {B({'a', 0x82, 0xA0, 'b'}), 3, B({'a', 0x82, 0xA0})},
        {B({'a', 0x82, 0xA0, 'b'}), 2, "a"},
        // 0x81 as a trail byte is not a lead byte: only a walk from the start sees that.
        {B({0x88, 0x81, 0x88, 0x81}), 3, B({0x88, 0x81})},
        {B({0xE0, 0x40, 0xFC, 0x40}), 3, B({0xE0, 0x40})},
        // Half-width katakana are one byte each.
        {B({0xB1, 0xB2, 0xB3}), 2, B({0xB1, 0xB2})},
        {B({0x82, 0xA0}), 1, ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Hex(std::string(ShiftJisPrefix(r.text, r.max))), Hex(r.expected))
            << Hex(r.text) << " at " << r.max;
    }
}

// Shows that the sample is told apart in each form. The Shift_JIS one starts with 82, which
// decides at once. The EUC one has no byte below A1, so its first pair A4 B3 decides.
TEST(SampleTest, ClassifiesItsThreeForms) {
    EXPECT_EQ(ClassifyText(kSampleSjis), EncodingKind::ShiftJis);
    EXPECT_EQ(ClassifyText(kSampleJis), EncodingKind::Jis);
    EXPECT_EQ(ClassifyText(kSampleEuc), EncodingKind::Euc);
}

// A clipboard text, whether missing escapes are to be put in first, and the kind and Shift_JIS
// bytes that must come out.
struct DisplayCase {
    const char* name;
    std::string clip;
    bool addEscapes;
    EncodingKind kind;
    std::string shown;
};

class DecodeForDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

// Runs one row through three forms of the same decision: the one that returns a text, the one that
// avoids a copy, and the plan that names a decoder. All three must agree on the kind and on the
// final bytes.
TEST_P(DecodeForDisplayTest, KindAndText) {
    const DisplayCase& c = GetParam();
    const DisplayText d = DecodeForDisplay(c.clip, c.addEscapes);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(Hex(d.text), Hex(c.shown));
    // The copy-free form says "as given" exactly when nothing was changed.
    const DisplayDecoding inPlace = DecodeForDisplayInPlace(c.clip, c.addEscapes);
    EXPECT_EQ(inPlace.kind, c.kind);
    // When asGiven is set, the caller has to show its own clip, because text is empty then.
    EXPECT_EQ(Hex(inPlace.asGiven ? c.clip : inPlace.text), Hex(c.shown));
    if (inPlace.asGiven) {
        EXPECT_TRUE(inPlace.text.empty());
    }
    // The plan that mojiconv decodes by leads to the same text.
    const DisplayPlan plan = PlanDisplay(c.clip, c.addEscapes);
    EXPECT_EQ(plan.kind, c.kind);
    const std::string_view text = plan.Text(c.clip);
    // Carries out the plan by hand. Text gives what is to be decoded, with any repair already in
    // it, and a plan that names none of the three decoders leaves that text unchanged.
    const std::string decoded = plan.decoder == DisplayDecoder::Jis      ? JisToShiftJis(text)
                                : plan.decoder == DisplayDecoder::OldJis ? OldJisToShiftJis(text)
                                : plan.decoder == DisplayDecoder::Euc    ? EucToShiftJis(text)
                                                                         : std::string(text);
    EXPECT_EQ(Hex(decoded), Hex(c.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Clipboard, DecodeForDisplayTest,
    ::testing::Values(
        DisplayCase{"StrippedEscapesRepaired", B({0x24, 0x42, 0x24, 0x22, 0x28, 0x4A}), true,
                    EncodingKind::Jis, B({0x82, 0xA0})},
        DisplayCase{"StrippedEscapesLeftAlone", B({0x24, 0x42, 0x24, 0x22, 0x28, 0x4A}), false,
                    EncodingKind::Ascii, B({0x24, 0x42, 0x24, 0x22, 0x28, 0x4A})},
        DisplayCase{"OldJisNormalised", B({ESC, '$', '@', 0x24, 0x22, ESC, '(', 'J'}), false,
                    EncodingKind::OldJis, B({0x82, 0xA0})},
        DisplayCase{"MultipleDecodedAsJis",
                    B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'B', ESC, '$', '@', 0x24, 0x24}), false,
                    EncodingKind::Multiple, B({0x82, 0xA0, 0x82, 0xA2})},
        // The repair leaves an intact text alone: だ (0x2440) stays itself.
        DisplayCase{"IntactSegmentUnchanged", B({ESC, '$', 'B', 0x24, 0x40, ESC, '(', 'B'}), true,
                    EncodingKind::Jis, JisPairToShiftJis(0x24, 0x40)},
        DisplayCase{"Euc", kSampleEuc, false, EncodingKind::Euc, kSampleSjis},
        DisplayCase{"ShiftJisUnchanged", kSampleSjis, true, EncodingKind::ShiftJis, kSampleSjis},
        DisplayCase{"AsciiNotTakenForJis", "a$@b", true, EncodingKind::Ascii, "a$@b"},
        DisplayCase{"RepairedBecomesOldJis", "a$@0!(Bb", true, EncodingKind::OldJis,
                    "a" + JisPairToShiftJis(0x30, 0x21) + "b"}),
    [](const auto& info) { return std::string(info.param.name); });

// The one-pass routines against the step-by-step reference on random texts made of the
// bytes that matter: escapes, their letters, line ends, lead bytes and ASCII.
TEST(ReferenceTest, OnePassRoutinesMatchStepByStepVersions) {
    // ESC and its letters are frequent enough here that many of the texts hold whole sequences as
    // well as broken ones.
    const int alphabet[] = {ESC,  '$',  '(',  'B',  '@',  'J', 0x22, CR,   LF,  0x82,
                            0xA0, 0xA4, 0xE0, 0xFF, 0x80, 'a', 0x41, 0xA1, 0x9F};
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> pick(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<int> length(0, 48);
    for (int iteration = 0; iteration < 20000; ++iteration) {
        std::string t;
        for (int n = length(rng); n > 0; --n) t += static_cast<char>(alphabet[pick(rng)]);
        ASSERT_EQ(ClassifyText(t), reference::ClassifyText(t)) << Hex(t);
        ASSERT_EQ(Hex(JisToShiftJis(t)), Hex(reference::JisToShiftJis(t))) << Hex(t);
        // The model for old JIS is made of two steps, first rewriting ESC $ @ as ESC $ B and then
        // decoding, while the tested routine does both in one pass.
        ASSERT_EQ(Hex(OldJisToShiftJis(t)),
                  Hex(reference::JisToShiftJis(reference::NormalizeOldJisEscapes(t))))
            << Hex(t);
        ASSERT_EQ(Hex(EucToShiftJis(t)), Hex(reference::EucToShiftJis(t))) << Hex(t);
        ASSERT_EQ(Hex(ShiftJisToEuc(t)), Hex(reference::ShiftJisToEuc(t))) << Hex(t);
        ASSERT_EQ(Hex(ShiftJisToJis(t)), Hex(reference::ShiftJisToJis(t))) << Hex(t);
        ASSERT_EQ(Hex(NormalizeOldJisEscapes(t)), Hex(reference::NormalizeOldJisEscapes(t)))
            << Hex(t);
        ASSERT_EQ(Hex(AddMissingEscapes(t)), Hex(reference::AddMissingEscapes(t))) << Hex(t);
    }
}

// Large inputs take every fast path (eight-byte scans, buffer growth) at once.
TEST(ReferenceTest, LongMixedTextMatches) {
    // One round is 121 bytes: 17 of ASCII, 32 of Shift_JIS, a line end, 38 of JIS and 32 of EUC.
    // 3000 rounds make 363000 bytes. The bare $B and (J are there for the escape repair to find.
    std::string t;
    for (int i = 0; i < 3000; ++i) {
        t += "ascii text $B (J ";
        t += kSampleSjis;
        t += "\r\n";
        t += kSampleJis;
        t += kSampleEuc;
    }
    // Each routine gets the whole mixture, so most of the input is not in the encoding it expects;
    // it must still treat those bytes as the model does.
    EXPECT_EQ(ShiftJisToJis(t), reference::ShiftJisToJis(t));
    EXPECT_EQ(JisToShiftJis(t), reference::JisToShiftJis(t));
    EXPECT_EQ(OldJisToShiftJis(t), reference::JisToShiftJis(reference::NormalizeOldJisEscapes(t)));
    EXPECT_EQ(AddMissingEscapes(t), reference::AddMissingEscapes(t));
    EXPECT_EQ(EucToShiftJis(t), reference::EucToShiftJis(t));
    EXPECT_EQ(ShiftJisToEuc(t), reference::ShiftJisToEuc(t));
}

// A stripped segment is looked for up to 64 KB past its "$B", many pairs at a step: a
// kanji-out just inside that reach gets its escapes, one at it or past it none, whatever
// the pairs before it and wherever the text is cut.
TEST(ReferenceTest, RepairLookaheadEndsAtItsReach) {
    struct ReachCase {
        std::size_t pairBytes;
        bool repaired;
    };
    const ReachCase cases[] = {{65518, true},  {65532, true},  {65534, true},
                               {65536, false}, {65538, false}, {65552, false}};
    for (const auto& [pairBytes, repaired] : cases) {
        for (const char* pair : {"0!", "$(", "(a"}) {
            std::string t = "x $B";
            while (t.size() < 4 + pairBytes) t += pair;
            t += "(B y";
            const std::string whole = AddMissingEscapes(t);
            EXPECT_EQ(whole, reference::AddMissingEscapes(t)) << pairBytes << pair;
            EXPECT_EQ(whole.size() == t.size() + 2, repaired) << pairBytes << pair;
            EXPECT_EQ(mojikoro::testing::InParts(AddMissingEscapesParts(), t, {t.size() / 2}),
                      whole)
                << pairBytes << pair;
        }
    }
}

// Texts shaped like real JIS take the common road of the JIS decodings, which hands every
// rare byte back to the general steps: against the step-by-step reference, every byte pair
// in segments between ASCII runs, with each kind of escape, and random texts long enough
// for the road, whole and in parts cut anywhere.
TEST(ReferenceTest, JisShapedTextsMatch) {
    std::vector<std::string> texts = testing::EveryPairInSegments(false);
    // The strings are moved out of a temporary vector, which lives until this loop ends.
    for (std::string& t : testing::EveryPairInSegments(true)) texts.push_back(std::move(t));
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::size_t> size(0, 3000);
    for (int iteration = 0; iteration < 1500; ++iteration)
        texts.push_back(testing::RandomJisText(rng, size(rng)));
    for (const std::string& t : texts) {
        const std::string jis = reference::JisToShiftJis(t);
        const std::string oldJis = reference::JisToShiftJis(reference::NormalizeOldJisEscapes(t));
        ASSERT_EQ(Hex(JisToShiftJis(t)), Hex(jis)) << Hex(t);
        ASSERT_EQ(Hex(OldJisToShiftJis(t)), Hex(oldJis)) << Hex(t);
        // The two cuts leave a middle part of 1 to 7 bytes: 100 bytes are cut at 33 and 36. An
        // escape or a pair can then begin in one part and end two parts later.
        const std::vector<std::size_t> cuts = {t.size() / 3, t.size() / 3 + 1 + t.size() % 7};
        // In a very short text the second cut would lie past the end: for one byte it would be 2.
        // Such texts have already been checked whole above.
        if (cuts.back() > t.size()) continue;
        // InParts returns an optional. An empty one is not equal to any string, so a run that
        // gives no result fails here too.
        ASSERT_EQ(mojikoro::testing::InParts(JisToShiftJisParts(), t, cuts), jis) << Hex(t);
        ASSERT_EQ(mojikoro::testing::InParts(OldJisToShiftJisParts(), t, cuts), oldJis) << Hex(t);
    }
}

// A random text of the bytes that matter to the conversions (as above), of about `size`
// bytes.
std::string RandomText(std::mt19937& rng, std::size_t size) {
    const int alphabet[] = {ESC,  '$',  '(',  'B',  '@',  'J', 0x22, CR,   LF,  0x82,
                            0xA0, 0xA4, 0xE0, 0xFF, 0x80, 'a', 0x41, 0xA1, 0x9F};
    std::uniform_int_distribution<int> pick(0, std::size(alphabet) - 1);
    std::string t(size, '\0');
    for (char& c : t) c = static_cast<char>(alphabet[pick(rng)]);
    return t;
}

// The repaired text classified a part at a time: on long texts whose parts end anywhere (a
// "$" or "(" waiting for its letter, a pair, an escape cut in two), the kind of the whole
// repaired copy.
TEST(ClassifyWithEscapesAddedTest, KindOfTheRepairedCopy) {
    std::mt19937 rng(5);
    std::vector<std::string> texts = {"", "$", "$B", "a(J"};
    // The tails hold a complete repair, a lone kanji-out, half sequences, high bytes, and a high
    // byte mixed with a sign to be repaired.
    for (const char* tail : {"$B$\"(B", "(B", "$@$$", "\xA4\xA2", "\x82\xA0", "\xA4$B"}) {
        // The ASCII run puts the start of the tail one byte before position 65536, exactly on it
        // and one byte after it.
        for (std::size_t before : {65535, 65536, 65537})
            texts.push_back(std::string(before, 'a') + tail);
    }
    // Long enough for several stretches of 65536 bytes, so that not just the first and last part
    // are involved.
    for (int i = 0; i < 6; ++i) texts.push_back(testing::RandomJisText(rng, 300000));
    for (int i = 0; i < 4; ++i) texts.push_back(RandomText(rng, 200000));
    for (const std::string& t : texts)
        ASSERT_EQ(ClassifyWithEscapesAdded(t), ClassifyText(AddMissingEscapes(t))) << t.size();
}

using PiecesRoutine = void (*)(std::string_view, const PieceSink&, const CoresOptions&);

// A conversion in two forms: whole returns the result, pieces hands it to a sink bit by bit. Both
// must belong to the same conversion.
struct PiecesCase {
    const char* name;
    Routine whole;
    PiecesRoutine pieces;
};

class PiecesTest : public ::testing::TestWithParam<PiecesCase> {};

// Texts of several pieces, random and the long mixed one, on one thread and (the threshold
// and parts made small) on several cores: a piece must end only where the whole result would
// have the same bytes.
TEST_P(PiecesTest, PiecesJoinToTheWholeResult) {
    const PiecesCase& c = GetParam();
    std::mt19937 rng(99);
    std::string mixed;
    // At least 9 MiB, with line ends and ASCII between the samples so that there are places to
    // divide the text.
    while (mixed.size() < (std::size_t{9} << 20))
        mixed += kSampleJis + "\r\n" + kSampleSjis + kSampleEuc + "x\n";
    // Work goes to several cores from 1 MiB on, in parts of 256 KiB, so a text of 9 MiB is about
    // 36 parts. The default options are run first, for comparison.
    CoresOptions onCores;
    onCores.from = std::size_t{1} << 20;
    onCores.partSize = std::size_t{1} << 18;
    const std::string texts[] = {RandomText(rng, std::size_t{9} << 20), mixed};
    for (const CoresOptions& cores : {CoresOptions{}, onCores}) {
        for (const std::string& text : texts) {
            std::string joined;
            int pieces = 0;
            c.pieces(
                text,
                [&](std::string_view piece) {
                    // Joining in the order of the calls also checks that pieces arrive in text
                    // order, although parts may be converted at the same time.
                    joined += piece;
                    ++pieces;
                    return true;
                },
                cores);
            // Random bytes hold no place to cut the parts on the cores, the mixed text many.
            if (cores.from == kOnCoresFrom || &text == &texts[1]) {
                // Proves that the text really was split; a single piece would pass the comparison
                // below without testing any edge.
                EXPECT_GE(pieces, 2);
            }
            // EXPECT_TRUE and not EXPECT_EQ, which would print both texts of several megabytes on
            // a failure.
            EXPECT_TRUE(joined == c.whole(text)) << cores.from;
        }
        // A sink that refuses gets nothing more.
        int pieces = 0;
        // The count is 1 at the first call, so the sink answers false at once. A further call
        // would raise the count and fail the check, on several cores as well.
        c.pieces(
            mixed, [&](std::string_view) { return ++pieces < 1; }, cores);
        EXPECT_EQ(pieces, 1);
    }
}

// No output means no call at all, not one call with an empty piece.
TEST_P(PiecesTest, EmptyTextGivesNoPiece) {
    int pieces = 0;
    GetParam().pieces("", [&](std::string_view) { return ++pieces != 0; }, {});
    EXPECT_EQ(pieces, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, PiecesTest,
    ::testing::Values(PiecesCase{"JisToShiftJis", JisToShiftJis, JisToShiftJisPieces},
                      PiecesCase{"OldJisToShiftJis", OldJisToShiftJis, OldJisToShiftJisPieces},
                      PiecesCase{"EucToShiftJis", EucToShiftJis, EucToShiftJisPieces},
                      PiecesCase{"ShiftJisToJis", ShiftJisToJis, ShiftJisToJisPieces},
                      PiecesCase{"ShiftJisToEuc", ShiftJisToEuc, ShiftJisToEucPieces}),
    [](const auto& info) { return std::string(info.param.name); });

// A routine and the function that makes its step for input in parts. A new step is made for each
// run, because what it holds over from one part to the next must not reach another text.
struct PartsCase {
    const char* name;
    Routine whole;
    PartStep (*step)();
};

class PartStepTest : public ::testing::TestWithParam<PartsCase> {};

// Any cut, and a cut after every byte (a pipe that gives one byte per read), gives the same
// bytes as the routine over the whole text: escapes, pairs and line ends across the edge.
TEST_P(PartStepTest, AnyCutGivesTheWholeResult) {
    const PartsCase& c = GetParam();
    // Whole escape sequences and their bare forms often enough to meet every edge.
    const std::string tokens[] = {"\x1B$B", "\x1B$@", "\x1B(J", "\x1B(B", "$B", "(J", "\x1B",
                                  "$",      "(",      "B",      "\r\n",   "\r", "a"};
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> length(0, 12);
    // The upper bound is included and lies one past the last index: there are 13 tokens, and a
    // pick of 13 stands for two random bytes. This mixes high bytes in with the escapes.
    std::uniform_int_distribution<int> pick(0, std::size(tokens));
    for (int iteration = 0; iteration < 3000; ++iteration) {
        std::string t;
        for (int n = length(rng); n > 0; --n) {
            const auto k = static_cast<std::size_t>(pick(rng));
            t += k < std::size(tokens) ? tokens[k] : RandomText(rng, 2);
        }
        const std::string whole = Hex(c.whole(t));
        // Cuts at 0 and at the full size give an empty first or last part, which must change
        // nothing.
        for (std::size_t cut = 0; cut <= t.size(); ++cut) {
            // An empty optional is turned into a text that does not match, so it fails with a
            // readable cause in the code.
            ASSERT_EQ(Hex(mojikoro::testing::InParts(c.step(), t, {cut}).value_or("left too much")),
                      whole)
                << Hex(t) << " cut " << cut;
        }
        // Here every sequence of two or more bytes is spread over several parts, so the step has
        // to hold back its beginning more than once.
        ASSERT_EQ(Hex(mojikoro::testing::ByteByByte(c.step(), t).value_or("left too much")), whole)
            << Hex(t) << " byte by byte";
    }
}

// The two escape routines are checked here as well as the five conversions; they have no form that
// gives pieces in PiecesTest.
INSTANTIATE_TEST_SUITE_P(
    Routines, PartStepTest,
    ::testing::Values(PartsCase{"JisToShiftJis", JisToShiftJis, JisToShiftJisParts},
                      PartsCase{"OldJisToShiftJis", OldJisToShiftJis, OldJisToShiftJisParts},
                      PartsCase{"EucToShiftJis", EucToShiftJis, EucToShiftJisParts},
                      PartsCase{"ShiftJisToJis", ShiftJisToJis, ShiftJisToJisParts},
                      PartsCase{"ShiftJisToEuc", ShiftJisToEuc, ShiftJisToEucParts},
                      PartsCase{"NormalizeOldJisEscapes", NormalizeOldJisEscapes,
                                NormalizeOldJisEscapesParts},
                      PartsCase{"AddMissingEscapes", AddMissingEscapes, AddMissingEscapesParts}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mojikoro::encoding
