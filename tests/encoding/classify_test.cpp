// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "encoding/encoding.h"
#include "tests/encoding/bytes.h"
#include "tests/encoding/pieces.h"

namespace mojikoro::encoding {
namespace {

using mojikoro::testing::ClassifiedInParts;
using testing::B;
using testing::ESC;
using testing::Hex;

struct KindCase {
    const char* name;
    std::string text;
    EncodingKind expected;
};

class ClassifyTextTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(ClassifyTextTest, GivesKind) {
    const KindCase& c = GetParam();
    EXPECT_EQ(ClassifyText(c.text), c.expected) << Hex(c.text);
}

// One sign gives its own kind; both signs, or one sign with a high byte, give Multiple. Other
// escapes, kanji-out included, count for nothing. With no sign, a byte needs one after it to be
// examined: A4 41 82 stays undecided, because A4 has no high partner and 82 is last, while A4 41
// 82 41 is Shift_JIS.
INSTANTIATE_TEST_SUITE_P(
    Signs, ClassifyTextTest,
    ::testing::Values(
        KindCase{"Empty", "", EncodingKind::Ascii},
        KindCase{"PlainAscii", "hello, world\r\n", EncodingKind::Ascii},
        KindCase{"KanjiOutOnly", B({'a', ESC, '(', 'B', 'b', ESC, '(', 'J'}), EncodingKind::Ascii},
        KindCase{"OtherEscapes", B({ESC, '(', 'I', ESC, '$', 'A'}), EncodingKind::Ascii},
        KindCase{"NewJis", B({ESC, '$', 'B', 0x24, 0x22, ESC, '(', 'B'}), EncodingKind::Jis},
        KindCase{"OldJis", B({ESC, '$', '@', 0x24, 0x22, ESC, '(', 'J'}), EncodingKind::OldJis},
        KindCase{"BothKanjiIns", B({ESC, '$', 'B', ESC, '$', '@'}), EncodingKind::Multiple},
        KindCase{"NewJisAndHighByte", B({ESC, '$', 'B', 0x24, 0x22, 0xFF}), EncodingKind::Multiple},
        KindCase{"OldJisAndHighByte", B({0x80, ESC, '$', '@'}), EncodingKind::Multiple},
        KindCase{"EscapeCutAtEnd", B({'a', ESC, '$'}), EncodingKind::Ascii},
        KindCase{"OverlappingEscape", B({ESC, ESC, '$', 'B'}), EncodingKind::Jis},
        KindCase{"OnlyHighByteIsLast", B({0x61, 0x62, 0x63, 0x82}), EncodingKind::ShiftJisOrEuc},
        KindCase{"OneHighByte", B({0x82}), EncodingKind::ShiftJisOrEuc},
        KindCase{"ShiftJisLead81To9F", B({0x82, 0xA0}), EncodingKind::ShiftJis},
        KindCase{"TwoHalfWidthKatakana", B({0xB1, 0xB2}), EncodingKind::Euc},
        KindCase{"DecidedAtThirdPosition", B({0xA4, 0x41, 0x82, 0x41}), EncodingKind::ShiftJis},
        KindCase{"LastByteNotExamined", B({0xA4, 0x41, 0x82}), EncodingKind::ShiftJisOrEuc},
        KindCase{"SecondPositionShiftJis", B({0xE0, 0x9F, 0x41}), EncodingKind::ShiftJis},
        KindCase{"E09FAlone", B({0xE0, 0x9F}), EncodingKind::ShiftJisOrEuc},
        KindCase{"E0A1IsEuc", B({0xE0, 0xA1}), EncodingKind::Euc},
        KindCase{"EucSingleShiftIsShiftJis", B({0x8E, 0xB1}), EncodingKind::ShiftJis},
        KindCase{"HighByteFarIntoAscii", std::string(1000, 'a') + B({0xA4, 0xA2}),
                 EncodingKind::Euc}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GuessShiftJisOrEucTest, ShiftJisTestComesFirstAtOnePosition) {
    // 0x80..0xA0 decides Shift_JIS even when the next byte would make an EUC pair.
    EXPECT_EQ(GuessShiftJisOrEuc(B({0xA0, 0xA1})), EncodingKind::ShiftJis);
    // The same holds at the low end of the range: 80 decides although FF follows.
    EXPECT_EQ(GuessShiftJisOrEuc(B({0x80, 0xFF})), EncodingKind::ShiftJis);
    EXPECT_EQ(GuessShiftJisOrEuc(B({0xA1, 0xA1})), EncodingKind::Euc);
    EXPECT_EQ(GuessShiftJisOrEuc(""), EncodingKind::ShiftJisOrEuc);
    // The first FF is followed by 41, which makes no EUC pair, and the second FF is the last byte,
    // so nothing decides.
    EXPECT_EQ(GuessShiftJisOrEuc(B({0xFF, 0x41, 0xFF})), EncodingKind::ShiftJisOrEuc);
}

// Puts one high byte at each position of an otherwise ASCII text. Lengths up to 39 give the scan
// several whole words as well as leftover bytes at the end.
TEST(GuessShiftJisOrEucTest, MatchesAPlainByteScanAtEveryLength) {
    // Every position of the word-at-a-time scan, against the obvious loop.
    for (std::size_t len = 0; len < 40; ++len) {
        for (std::size_t at = 0; at < len; ++at) {
            // 85 decides for Shift_JIS by itself; A4 and FE decide for EUC when the next byte is
            // A1 or higher.
            for (int b : {0x85, 0xA4, 0xFE}) {
                std::string text(len, 'x');
                text[at] = static_cast<char>(b);
                // A2 completes the pair. When the high byte is last there is no room for it, and
                // the expected answer is undecided: length 10 with the byte at 9, for example.
                if (at + 1 < len) text[at + 1] = static_cast<char>(0xA2);
                EncodingKind expected = EncodingKind::ShiftJisOrEuc;
                // Stops one short of the end, since a decision needs a following byte. The
                // Shift_JIS test stands first, and the first position that decides ends the loop.
                for (std::size_t i = 0; i + 1 < len; ++i) {
                    const auto c = static_cast<unsigned char>(text[i]);
                    const auto n = static_cast<unsigned char>(text[i + 1]);
                    if (c > 0x7F && c < 0xA1) {
                        expected = EncodingKind::ShiftJis;
                        break;
                    }
                    if (c >= 0xA1 && n >= 0xA1) {
                        expected = EncodingKind::Euc;
                        break;
                    }
                }
                EXPECT_EQ(GuessShiftJisOrEuc(text), expected) << Hex(text);
            }
        }
    }
}

// The classifier over a text in parts, cut anywhere or after every byte, gives the kind of
// the whole: signs and the Shift_JIS/EUC decision across an edge, a decision in a later part.
TEST(TextClassifierTest, AnyCutGivesTheKindOfTheWhole) {
    // Chosen so that short random texts often hold whole and broken signs, bytes that decide for
    // Shift_JIS, EUC pairs and high bytes that decide nothing.
    const int alphabet[] = {ESC, '$', 'B', '@', 'a', 0x82, 0xA0, 0xA4, 0xA1, 0x40, 0xE0, 0xFF};
    // The fixed seed makes a failing text come up again on the next run.
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> pick(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<int> length(0, 16);
    for (int iteration = 0; iteration < 5000; ++iteration) {
        std::string t(static_cast<std::size_t>(length(rng)), '\0');
        for (char& c : t) c = static_cast<char>(alphabet[pick(rng)]);
        const EncodingKind whole = ClassifyText(t);
        std::vector<std::size_t> every;
        // Cuts at 0 and at the full size are tried too, so one part may be empty. The list for the
        // byte-by-byte run takes the inner cuts alone: 1, 2 and 3 for a text of four bytes.
        for (std::size_t cut = 0; cut <= t.size(); ++cut) {
            ASSERT_EQ(ClassifiedInParts(t, {cut}), whole) << Hex(t) << " cut " << cut;
            if (cut != 0 && cut != t.size()) every.push_back(cut);
        }
        ASSERT_EQ(ClassifiedInParts(t, every), whole) << Hex(t) << " byte by byte";
    }
}

// A change of order in the enum would change the numbers, so they are written out here and not
// taken from the enum.
TEST(EncodingKindTest, CodesNamesAndCaptionsAreFixed) {
    struct Row {
        EncodingKind kind;
        int code;
        const char* name;
        const char* caption;
    };
    const Row rows[] = {
        {EncodingKind::OldJis, 1, "OldJis", "Mojikoro  <<Old JIS>>"},
        {EncodingKind::Jis, 2, "Jis", "Mojikoro  <<JIS>>"},
        {EncodingKind::Multiple, 3, "Multiple", "Mojikoro  <<Multiple>>"},
        {EncodingKind::ShiftJis, 4, "ShiftJis", "Mojikoro  <<Shift-JIS>>"},
        {EncodingKind::Euc, 5, "Euc", "Mojikoro  <<EUC>>"},
        {EncodingKind::ShiftJisOrEuc, 6, "ShiftJisOrEuc", "Mojikoro  <<Shift-JIS/EUC>>"},
        {EncodingKind::Ascii, 7, "Ascii", "Mojikoro"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(static_cast<int>(r.kind), r.code);
        EXPECT_EQ(EncodingKindName(r.kind), r.name);
        EXPECT_EQ(KindCaption(r.kind), r.caption);
    }
    // 0 and 8 lie just outside the codes 1 to 7; such values get the plain caption, the same as
    // ASCII.
    EXPECT_EQ(KindCaption(static_cast<EncodingKind>(0)), "Mojikoro");
    EXPECT_EQ(KindCaption(static_cast<EncodingKind>(8)), "Mojikoro");
}

}  // namespace
}  // namespace mojikoro::encoding
