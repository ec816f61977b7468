// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoding/cp932.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "encoding/cp932_tables.h"
#include "encoding/encoding.h"
#include "encoding/parallel.h"
#include "encoding/steps.h"
#include "encoding/utf8.h"
#include "tests/encoding/jis_texts.h"
#include "tests/encoding/pieces.h"
#include "tests/encoding/reference.h"
#include "tests/encoding/unicode_reference.h"
#include "tests/encoding/utf8_reference.h"

namespace mojikoro::encoding {
namespace {

using mojikoro::testing::ByteByByte;
using mojikoro::testing::InParts;
using mojikoro::testing::Joined;
using mojikoro::testing::ReferenceEuc;
using mojikoro::testing::ReferenceJis;
using mojikoro::testing::WindowsDecoded;

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

std::string Hex(const std::string& s) {
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

// The system's own conversion of one text (a stateful one back in its initial state at the
// end), or false.
bool SystemIconv(const char* to, const char* from, const std::string& in, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.assign(in.size() * 4 + 8, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return ok && inLeft == 0;
}

struct EncodeCase {
    const char* name;
    std::string utf8;
    std::string cp932;
};

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, Utf8AndUtf16GiveTheBytes) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(Hex(Utf8ToCp932(c.utf8)), Hex(c.cp932));
    // The UTF-16 form, from the system's iconv.
    std::u16string utf16;
    std::string raw;
    if (SystemIconv("UTF-16LE", "UTF-8", c.utf8, raw)) {
        for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
            utf16.push_back(static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                                  static_cast<unsigned char>(raw[i + 1]) << 8));
        }
        EXPECT_EQ(Hex(Utf16ToCp932(utf16)), Hex(c.cp932));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Characters, EncodeTest,
    ::testing::Values(EncodeCase{"Ascii", "abc\r\n\\~", "abc\r\n\\~"},
                      EncodeCase{"Nul", std::string(1, '\0'), std::string(1, '\0')},
                      EncodeCase{"Hiragana", "\u3042", Bytes({0x82, 0xA0})},
                      EncodeCase{"HalfWidthKatakana", "\uFF71", Bytes({0xB1})},
                      EncodeCase{"WaveDashJis", "\u301C", Bytes({0x81, 0x60})},
                      EncodeCase{"WaveDashMicrosoft", "\uFF5E", Bytes({0x81, 0x60})},
                      EncodeCase{"DoubleBarJis", "\u2016", Bytes({0x81, 0x61})},
                      EncodeCase{"DoubleBarMicrosoft", "\u2225", Bytes({0x81, 0x61})},
                      EncodeCase{"MinusJis", "\u2212", Bytes({0x81, 0x7C})},
                      EncodeCase{"MinusMicrosoft", "\uFF0D", Bytes({0x81, 0x7C})},
                      EncodeCase{"CentJis", "\u00A2", Bytes({0x81, 0x91})},
                      EncodeCase{"CentMicrosoft", "\uFFE0", Bytes({0x81, 0x91})},
                      EncodeCase{"PoundJis", "\u00A3", Bytes({0x81, 0x92})},
                      EncodeCase{"PoundMicrosoft", "\uFFE1", Bytes({0x81, 0x92})},
                      EncodeCase{"NotJis", "\u00AC", Bytes({0x81, 0xCA})},
                      EncodeCase{"NotMicrosoft", "\uFFE2", Bytes({0x81, 0xCA})},
                      EncodeCase{"NecIbmKanjiGoesToIbmCode", "\u7E8A", Bytes({0xFA, 0x5C})},
                      EncodeCase{"BecauseGoesToJisRow", "\u2235", Bytes({0x81, 0xE6})},
                      EncodeCase{"UserDefined", "\uE000", Bytes({0xF0, 0x40})},
                      // JIS-Roman's yen sign and overline stand at 0x5C and 0x7E.
                      EncodeCase{"YenSign", "\u00A51,000", "\\1,000"},
                      EncodeCase{"Overline", "\u203E", "~"},
                      EncodeCase{"EmDashJis", "\u2014", Bytes({0x81, 0x5C})},
                      EncodeCase{"NotInCp932", "a\u00E9b", "a?b"},
                      EncodeCase{"BeyondBmp", "\U0001F600x", "?x"},
                      EncodeCase{"CarriedByte", "\uF780\uF7FF", Bytes({0x80, 0xFF})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodecTest, InvalidUtf8BecomesQuestionMarks) {
    struct Row {
        std::string utf8;
        std::string cp932;
    };
    const Row rows[] = {
        {Bytes({0xC3}), "?"},                       // cut at the end
        {Bytes({0xE3, 0x81}) + "A", "??A"},         // cut in the middle
        {Bytes({0xC0, 0xAF}), "??"},                // overlong
        {Bytes({0xED, 0xA0, 0x80}), "???"},         // a surrogate
        {Bytes({0xF4, 0x90, 0x80, 0x80}), "????"},  // beyond U+10FFFF
        {Bytes({0x80, 0xBF, 0xFE, 0xFF}), "????"},  // stray bytes
        {Bytes({0xE3, 0x81, 0x82, 0xE3}), Bytes({0x82, 0xA0, '?'})},
    };
    for (const Row& r : rows) EXPECT_EQ(Hex(Utf8ToCp932(r.utf8)), Hex(r.cp932)) << Hex(r.utf8);
}

TEST(CodecTest, LoneSurrogatesInUtf16BecomeQuestionMarks) {
    EXPECT_EQ(Utf16ToCp932(u"a\xD800"
                           u"b"),
              "a?b");
    EXPECT_EQ(Utf16ToCp932(u"\xDC00"), "?");
    EXPECT_EQ(Utf16ToCp932(std::u16string(1, u'\xD83D')), "?");
}

struct DecodeCase {
    const char* name;
    std::string cp932;
    std::u16string utf16;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesUnitsAndComesBack) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(Cp932ToUtf16(c.cp932), c.utf16);
    EXPECT_EQ(Hex(Utf16ToCp932(Cp932ToUtf16(c.cp932))), Hex(c.cp932));
    EXPECT_EQ(Hex(Utf8ToCp932(Cp932ToUtf8(c.cp932))), Hex(c.cp932));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, DecodeTest,
    ::testing::Values(DecodeCase{"Empty", "", u""}, DecodeCase{"Ascii", "a\\~\r\n", u"a\\~\r\n"},
                      DecodeCase{"Hiragana", Bytes({0x82, 0xA0}), u"\u3042"},
                      DecodeCase{"WaveDash", Bytes({0x81, 0x60}), u"\uFF5E"},
                      DecodeCase{"HalfWidthKatakana", Bytes({0xB1, 0xDF}), u"\uFF71\uFF9F"},
                      DecodeCase{"Byte80", Bytes({0x80}), u"\uF780"},
                      DecodeCase{"ByteA0", Bytes({0xA0}), u"\uF7A0"},
                      DecodeCase{"BytesFDToFF", Bytes({0xFD, 0xFE, 0xFF}), u"\uF7FD\uF7FE\uF7FF"},
                      DecodeCase{"LeadAtEnd", Bytes({'a', 0x82}), u"a\uF782"},
                      DecodeCase{"LeadWithBadTrail", Bytes({0x82, 0x20}), u"\uF782 "},
                      DecodeCase{"LeadWithDelAfterIt", Bytes({0x81, 0x7F, 0x82, 0xA0}),
                                 u"\uF781\x7F\u3042"},
                      DecodeCase{"UnassignedPair", Bytes({0x85, 0x40}), u"\uF785@"},
                      DecodeCase{"UserDefined", Bytes({0xF0, 0x40}), u"\uE000"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every one- and two-byte string: decode then encode gives the bytes back, in both
// Unicode forms; the characters CP932 writes decode as the system's iconv decodes them.
TEST(CodecTest, EveryPairRoundTripsAndMatchesTheSystemTable) {
    int matched = 0;
    for (int a = 0; a < 0x100; ++a) {
        for (int b = -1; b < 0x100; ++b) {
            std::string bytes(1, static_cast<char>(a));
            if (b >= 0) bytes.push_back(static_cast<char>(b));
            const std::u16string units = Cp932ToUtf16(bytes);
            ASSERT_EQ(Hex(Utf16ToCp932(units)), Hex(bytes));
            ASSERT_EQ(Hex(Utf8ToCp932(Cp932ToUtf8(bytes))), Hex(bytes));
            std::string utf8;
            std::string back;
            if (b >= 0x40 && units.size() == 1 && SystemIconv("UTF-8", "CP932", bytes, utf8) &&
                SystemIconv("CP932", "UTF-8", utf8, back) && back == bytes) {
                EXPECT_EQ(Cp932ToUtf8(bytes), utf8) << Hex(bytes);
                ++matched;
            }
        }
    }
    // JIS X 0208, the NEC and IBM extensions and the user-defined area.
    EXPECT_GT(matched, 7000);
}

// Every BMP character the system's iconv writes as CP932 is written the same way here.
TEST(CodecTest, EncodesEveryCharacterAsTheSystemTableDoes) {
    int matched = 0;
    for (int unit = 0x80; unit < 0x10000; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;
        const std::u16string text(1, static_cast<char16_t>(unit));
        const std::string utf16le{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        std::string cp932;
        if (!SystemIconv("CP932", "UTF-16LE", utf16le, cp932)) continue;
        EXPECT_EQ(Hex(Utf16ToCp932(text)), Hex(cp932)) << "U+" << std::hex << unit;
        ++matched;
    }
    EXPECT_GT(matched, 7000);
}

TEST(CodecTest, PrivateBlocksAreNotCp932Characters) {
    // No character CP932 itself writes decodes into the code points used for carried bytes.
    for (int a = 0x81; a < 0x100; ++a) {
        for (int b = 0x40; b < 0x100; ++b) {
            const std::u16string units = Cp932ToUtf16(Bytes({a, b}));
            if (units.size() != 1 || units[0] < kCarriedPairBase || units[0] > 0xF7FF) continue;
            std::string utf8;
            EXPECT_FALSE(SystemIconv("UTF-8", "CP932", Bytes({a, b}), utf8) &&
                         Utf8ToCp932(utf8) == Bytes({a, b}))
                << Hex(Bytes({a, b}));
        }
    }
}

TEST(CodecTest, DuplicatePairsComeBackAsThemselves) {
    // 0xED40 (NEC-selected IBM extension) and 0xFA5C hold the same kanji; CP932 writes
    // 0xFA5C, so 0xED40 is carried and both return unchanged.
    EXPECT_EQ(Cp932ToUtf16(Bytes({0xFA, 0x5C})), u"\u7E8A");
    const std::u16string carried = Cp932ToUtf16(Bytes({0xED, 0x40}));
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_GE(carried[0], kCarriedPairBase);
    EXPECT_LT(carried[0], kCarriedByteBase);
    EXPECT_EQ(Utf16ToCp932(carried), Bytes({0xED, 0x40}));
}

TEST(CodecTest, PiecesJoinToTheWholeDecoding) {
    // Over 4 MB of pairs and lead bytes, with the only cut points (bytes below 0x40) placed
    // just after the piece size, so that a careless cut would split a pair.
    std::string bytes;
    while (bytes.size() < (std::size_t{9} << 20))
        bytes += Bytes({0x82, 0xA0, 0x82, 0x82, 0xED, 0x40, 0x81});
    bytes[(std::size_t{4} << 20) + 7] = '\n';
    std::string joined;
    int pieces = 0;
    Cp932ToUtf8Pieces(bytes, [&](std::string_view piece) {
        joined += piece;
        ++pieces;
        return true;
    });
    EXPECT_GE(pieces, 2);
    EXPECT_TRUE(joined == WindowsDecoded(bytes));
    pieces = 0;
    Cp932ToUtf8Pieces(bytes, [&](std::string_view) { return ++pieces < 1; });
    EXPECT_EQ(pieces, 1);
}

TEST(CodecTest, RandomBytesRoundTrip) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 2000; ++i) {
        std::string bytes(static_cast<std::size_t>(byte(rng) % 64), '\0');
        for (char& c : bytes) c = static_cast<char>(byte(rng));
        ASSERT_EQ(Utf8ToCp932(Cp932ToUtf8(bytes)), bytes) << Hex(bytes);
        ASSERT_EQ(Utf16ToCp932(Cp932ToUtf16(bytes)), bytes) << Hex(bytes);
    }
}

// The window's text: what CP932 cannot hold is carried and comes back as itself, through
// both Unicode forms, while the CP932 characters around it keep their bytes.
TEST(CodecTest, CarriedCharactersComeBackAsThemselves) {
    struct Row {
        std::string utf8;
        std::string cp932;  // with the characters carried
    };
    const Row rows[] = {
        {"M\u00FCller\u69D8", "M" + Bytes({0xFF, 0xC3, 0xBC}) + "ller" + Bytes({0x97, 0x6C})},
        {"caf\u00E9 \U0001F600",
         "caf" + Bytes({0xFF, 0xC3, 0xA9, ' ', 0xFF, 0xF0, 0x9F, 0x98, 0x80})},
        {"\u9DD7\u5916", Bytes({0xFF, 0xE9, 0xB7, 0x97, 0x8A, 0x4F})},  // 鷗 (JIS X 0212), 外
        {"\uFEFF", Bytes({0xFF, 0xEF, 0xBB, 0xBF})},
        {"\uF500", Bytes({0xFF, 0xEF, 0x94, 0x80})},        // private use the codec does not use
        {"\uF7FF\u00E9", Bytes({0xFF, 0xFF, 0xC3, 0xA9})},  // a carried byte, then one carried
    };
    for (const Row& r : rows) {
        const std::string sjis = Utf8ToCp932(r.utf8, Unheld::Carried);
        EXPECT_EQ(Hex(sjis), Hex(r.cp932)) << r.utf8;
        EXPECT_EQ(Cp932ToUtf8(sjis, Unheld::Carried), r.utf8);
        EXPECT_EQ(Utf16ToCp932(Cp932ToUtf16(sjis, Unheld::Carried), Unheld::Carried), sjis);
        EXPECT_NE(Cp932ToUtf8(Utf8ToCp932(r.utf8)), r.utf8) << "carried only when asked";
        EXPECT_NE(Cp932ToUtf8(sjis), r.utf8) << "read only when asked";
    }
}

// 0xFF before anything but the UTF-8 of a character CP932 lacks stays a byte of its own.
TEST(CodecTest, OtherBytesAfterTheCarryingLeadStayBytes) {
    const std::string rows[] = {
        Bytes({0xFF}),
        Bytes({0xFF, 0xE3, 0x81, 0x82}),  // あ, which CP932 holds
        Bytes({0xFF, 0xC3}),              // cut off
        Bytes({0xFF, 0xC0, 0xAF}),        // overlong
        Bytes({0xFF, 'a'}),
    };
    for (const std::string& bytes : rows) {
        const std::u16string units = Cp932ToUtf16(bytes, Unheld::Carried);
        EXPECT_EQ(units[0], u'\uF7FF') << Hex(bytes);
        EXPECT_EQ(Utf16ToCp932(units, Unheld::Carried), bytes) << Hex(bytes);
        EXPECT_EQ(Utf8ToCp932(Cp932ToUtf8(bytes, Unheld::Carried), Unheld::Carried), bytes);
    }
}

TEST(CodecTest, RandomBytesRoundTripThroughTheWindowForm) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 4000; ++i) {
        std::string bytes(static_cast<std::size_t>(byte(rng) % 64), '\0');
        // Often the carrying lead, so that its forms and near misses come up.
        for (char& c : bytes) c = static_cast<char>(byte(rng) < 32 ? 0xFF : byte(rng));
        const auto carried = Unheld::Carried;
        ASSERT_EQ(Utf8ToCp932(Cp932ToUtf8(bytes, carried), carried), bytes) << Hex(bytes);
        ASSERT_EQ(Utf16ToCp932(Cp932ToUtf16(bytes, carried), carried), bytes) << Hex(bytes);
    }
}

std::string Pick(std::mt19937& rng, const std::vector<std::string>& alphabet, std::size_t size) {
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string t;
    while (t.size() < size) t += alphabet[pick(rng)];
    return t;
}

// The one-pass paths against the composition they stand for, on texts that take every
// road: each of the 65,536 pairs (in a kanji segment, and as EUC) next to its neighbours,
// random texts of escapes, JIS bytes, lead and trail bytes and ASCII, and texts of several
// pieces.
class FusedDecodingTest : public ::testing::Test {
  protected:
    static void Check(std::string_view text) {
        const std::string t(text);
        ASSERT_TRUE(Joined(JisToUtf8Pieces, text) == ReferenceJis(t, false))
            << Hex(std::string(text.substr(0, 64)));
        ASSERT_TRUE(Joined(EucToUtf8Pieces, text) == ReferenceEuc(t))
            << Hex(std::string(text.substr(0, 64)));
        ASSERT_TRUE(Joined(OldJisToUtf8Pieces, text) == ReferenceJis(t, true))
            << Hex(std::string(text.substr(0, 64)));
    }
    const std::vector<std::string> alphabet_ = {"\x1B$@",      "\x1B$(D",
                                                "\x1B(I",      "\x0E",
                                                "\x0F",        Bytes({0x8F}),
                                                "@",           "\x1B$B",
                                                "\x1B(B",      "\x1B(J",
                                                "\x1B",        "$",
                                                "B",           "$\"",
                                                "0!",          "~~",
                                                "!",           "\r\n",
                                                "a",           Bytes({0x82}),
                                                Bytes({0xA0}), Bytes({0xA4, 0xA2}),
                                                Bytes({0xFE}), Bytes({0x8E}),
                                                Bytes({0xB1}), Bytes({0xED}),
                                                Bytes({0x40}), Bytes({0x80}),
                                                Bytes({0xFF}), Bytes({0x7F}),
                                                Bytes({0x5F})};
};

TEST_F(FusedDecodingTest, EveryPairInASegmentAndAsEuc) {
    std::string pairs;
    for (int code = 0; code < 0x10000; ++code) {
        pairs += static_cast<char>(code >> 8);
        pairs += static_cast<char>(code & 0xFF);
    }
    Check("\x1B$B" + pairs);
    Check("\x1B$B" + pairs + "\x1B(B");
    Check("\x1B$B" + pairs.substr(1));  // every pair shifted by a byte
    Check(pairs);
}

TEST_F(FusedDecodingTest, RandomTexts) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::size_t> length(0, 40);
    for (int i = 0; i < 20000; ++i) Check(Pick(rng, alphabet_, length(rng)));
}

TEST_F(FusedDecodingTest, LongTextsComeInPieces) {
    std::mt19937 rng(12);
    const std::string text = Pick(rng, alphabet_, std::size_t{6} << 20);
    int pieces = 0;
    Joined(JisToUtf8Pieces, text, &pieces);
    EXPECT_GE(pieces, 2);
    Check(text);
    std::string kanji = "\x1B$B";
    while (kanji.size() < (std::size_t{6} << 20)) kanji += "$\"0!~~$K";
    Check(kanji);
}

// The one pass from JIS to UTF-8, mostly on its road for kana and kanji, against the
// step-by-step reference then the codec: every byte pair in short segments between ASCII
// runs, with each kind of escape, and random texts shaped like real JIS, whole and on the
// cores in parts of a few bytes.
TEST(JisToUtf8Test, JisShapedTextsMatchTheReference) {
    namespace ref = encoding::reference;
    // Without the extended sequences (SO, SI, ESC ( I, ESC $ ( D) the steps are the
    // specified decoding's.
    auto plain = [](const std::string& t) {
        return t.find_first_of("\x0E\x0F") == std::string::npos &&
               t.find("\x1B(I") == std::string::npos && t.find("\x1B$(") == std::string::npos;
    };
    auto jis = [&](const std::string& t) {
        if (plain(t)) {
            EXPECT_EQ(Hex(encoding::ExtendedJisToShiftJis(t)), Hex(ref::JisToShiftJis(t)));
        }
        return ReferenceJis(t, false);
    };
    auto oldJis = [&](const std::string& t) {
        if (plain(t)) {
            EXPECT_EQ(Hex(encoding::ExtendedOldJisToShiftJis(t)),
                      Hex(ref::JisToShiftJis(ref::NormalizeOldJisEscapes(t))));
        }
        return ReferenceJis(t, true);
    };
    for (const bool old : {false, true}) {
        for (const std::string& t : encoding::testing::EveryPairInSegments(old)) {
            ASSERT_TRUE(Joined(JisToUtf8Pieces, t) == jis(t)) << Hex(t);
            ASSERT_TRUE(Joined(OldJisToUtf8Pieces, t) == oldJis(t)) << Hex(t);
        }
    }
    std::mt19937 rng(8);
    std::uniform_int_distribution<std::size_t> size(0, 3000);
    std::uniform_int_distribution<std::size_t> partSize(1, 200);
    for (int iteration = 0; iteration < 1500; ++iteration) {
        const std::string t = encoding::testing::RandomJisText(rng, size(rng));
        ASSERT_TRUE(Joined(JisToUtf8Pieces, t) == jis(t)) << Hex(t);
        ASSERT_TRUE(Joined(OldJisToUtf8Pieces, t) == oldJis(t)) << Hex(t);
        std::string joined;
        encoding::ConvertOnCores(
            t, encoding::CutRule::KanjiOut,
            [&](std::size_t, std::string_view part, encoding::detail::Writer& out) {
                const std::string converted = Joined(JisToUtf8Pieces, part);
                out.PutRun(converted.data(), converted.size());
            },
            [&](std::string_view piece) {
                joined += piece;
                return true;
            },
            {3, partSize(rng)});
        ASSERT_TRUE(joined == jis(t)) << Hex(t);
    }
}

// Shift_JIS bytes in the ASCII of a JIS text pass to the codec in runs checked a block at a
// time: a pair anywhere in a run of any length must come out as its character.
TEST(JisToUtf8Test, EightBitBytesAnywhereInARunAreDecoded) {
    const std::string pair = Bytes({0x82, 0xA0});  // あ
    const std::string segment = "\x1B$B$\"\x1B(B";
    for (std::size_t n = 2; n <= 56; ++n) {
        for (std::size_t at = 0; at + 2 <= n; ++at) {
            std::string run(n, 'x');
            run.replace(at, 2, pair);
            const std::string t = run + segment;
            const std::string utf8 = Joined(JisToUtf8Pieces, t);
            ASSERT_TRUE(encoding::IsUtf8(utf8)) << Hex(t);
            ASSERT_EQ(Hex(utf8), Hex(ReferenceJis(t, false))) << Hex(t);
        }
    }
}

std::string Jis(std::string_view utf8) { return Joined(Utf8ToJisPieces, utf8); }
std::string Euc(std::string_view utf8) { return Joined(Utf8ToEucPieces, utf8); }

// Real lines as the system's iconv writes them in ISO-2022-JP and EUC-JP: ASCII after
// ESC ( B, so "~" and "\\" stay themselves after Japanese; every line and the text ending in
// ASCII.
TEST(UnicodeEncodingTest, WritesWhatIconvWrites) {
    const std::string lines[] = {
        "\u3053\u308C http://example.jp/~tanaka/",
        "C:\\Program Files\\\u65E5\u672C\u8A9E",
        "\u884C1\r\n\u884C2\n\u884C3",
        "poll() \u30B7\u30B9\u30C6\u30E0\u30B3\u30FC\u30EB\u306F\u6210\u529F\u3059\u308B\u3068",
        "\u534A\u89D2\uFF76\uFF80\uFF76\uFF85\u3067\u3059",  // half-width kana (EUC only)
    };
    for (const std::string& line : lines) {
        std::string jis;
        if (SystemIconv("ISO-2022-JP", "UTF-8", line, jis)) {
            EXPECT_EQ(Hex(Jis(line)), Hex(jis)) << line;
        }
        std::string euc;
        ASSERT_TRUE(SystemIconv("EUC-JP", "UTF-8", line, euc)) << line;
        EXPECT_EQ(Hex(Euc(line)), Hex(euc)) << line;
    }
}

// The yen sign and overline in JIS-Roman only where they stand, as Python's iso2022_jp
// writes them (iconv stays in JIS-Roman for the digits after one). What ISO-2022-JP lacks,
// as nkf writes it (--oc=CP50220): half-width katakana full-width,
// a voiced or semi-voiced mark composed with its kana; NEC row 13 in row 0x2D and the IBM
// extensions through their NEC-selected codes (rows 0x79..0x7C). EUC-JP: SS2, and the
// extensions as nkf's --oc=CP51932.
TEST(UnicodeEncodingTest, WritesWhatIso2022JpLacksAsNkfDoes) {
    struct Row {
        std::string utf8;
        std::string jis;
        std::string euc;
    };
    const Row rows[] = {
        {"\u4FA1\u683C\u306F\u00A51,000\u3067\u3059\u203E",
         "\x1B$B2A3J$O\x1B(J\\\x1B(B1,000\x1B$B$G$9\x1B(J~\x1B(B",
         "\xB2\xC1\xB3\xCA\xA4\xCF\\1,000\xA4\xC7\xA4\xB9~"},
        {"\uFF8A\uFF9F\uFF7F\uFF7A\uFF9D\r\n",  // ﾊﾟｿｺﾝ, the line end not lost
         "\x1B$B%Q%=%3%s\x1B(B\r\n", "\x8E\xCA\x8E\xDF\x8E\xBF\x8E\xBA\x8E\xDD\r\n"},
        {"\uFF76\uFF9E\uFF73\uFF9E\uFF9E\uFF8B", "\x1B$B%,%t!+%R\x1B(B",  // ｶﾞｳﾞﾞﾋ
         "\x8E\xB6\x8E\xDE\x8E\xB3\x8E\xDE\x8E\xDE\x8E\xCB"},
        {"\uFF71\uFF9F\uFF64", "\x1B$B%\"!,!\"\x1B(B", "\x8E\xB1\x8E\xDF\x8E\xA4"},  // ｱﾟ､
        {"\u2460\u3231\u9AD9\uFA11\u5FB7 end",  // ①㈱髙﨑德
         "\x1B$B-!-j|byuy~\x1B(B end", "\xAD\xA1\xAD\xEA\xFC\xE2\xF9\xF5\xF9\xFE end"},
        {"\u4E02\u00A9 \u00E9",  // 丂© é: JIS X 0212, which EUC-JP holds (as iconv writes it)
         "?? ?", "\x8F\xB0\xA1\x8F\xA2\xED \x8F\xAB\xB1"},
        {"\u55B6\u696D\u90E8\u306E\u9AD9\u6A4B\u3067\u3059",  // 営業部の髙橋です
         "\x1B$B1D6HIt$N|b66$G$9\x1B(B",
         "\xB1\xC4\xB6\xC8\xC9\xF4\xA4\xCE\xFC\xE2\xB6\xB6\xA4\xC7\xA4\xB9"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Hex(Jis(r.utf8)), Hex(r.jis)) << r.utf8;
        EXPECT_EQ(Hex(Euc(r.utf8)), Hex(r.euc)) << r.utf8;
    }
}

struct ReportCase {
    const char* name;
    std::string utf8;
    std::size_t unencodable;
    char32_t first;
    std::size_t invalid;
    std::size_t halfWidth = 0;  // in JIS
    std::size_t extensions = 0;
    bool eucHolds = false;  // JIS X 0212 alone: EUC writes it, so nothing is lost there
};

class EncodeReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(EncodeReportTest, CountsWhatTheTargetCannotHold) {
    const ReportCase& c = GetParam();
    for (auto routine : {Utf8ToJisPieces, Utf8ToEucPieces}) {
        EncodeReport report;
        routine(c.utf8, [](std::string_view) { return true; }, &report, {});
        const bool lost = !(c.eucHolds && routine == Utf8ToEucPieces);
        EXPECT_EQ(report.unencodable, lost ? c.unencodable : 0);
        EXPECT_EQ(report.first, lost ? c.first : 0);
        EXPECT_EQ(report.invalid, c.invalid);
        EXPECT_EQ(report.halfWidth, routine == Utf8ToJisPieces ? c.halfWidth : 0);
        EXPECT_EQ(report.extensions, c.extensions);
        EXPECT_EQ(report.Clean(), lost ? c.unencodable == 0 && c.invalid == 0 : c.invalid == 0);
    }
}

// Over 128 KB the UTF-8 side runs on a second thread: the first is still the first.
const std::string kLongKana = [] {
    std::string kana;
    while (kana.size() < 400000) kana += "\xE3\x81\x82";
    return kana;
}();

// Lines to cut at, past the size that goes on the cores, each with a character CP932 lacks:
// every part's count is summed, the parts many more than the default part size makes.
constexpr std::size_t kCutLines = (std::size_t{17} << 20) / 6;
const std::string kLinesOnTheCores = [] {
    std::string lines;
    for (std::size_t i = 0; i < kCutLines; ++i) lines += "\u0E01 x\n";
    return lines;
}();

INSTANTIATE_TEST_SUITE_P(
    Texts, EncodeReportTest,
    ::testing::Values(ReportCase{"Empty", "", 0, 0, 0},
                      ReportCase{"KanaKanjiAscii", "a\u3042\u6F22\r\n", 0, 0, 0},
                      ReportCase{"YenSignHeld", "\u00A5", 0, 0, 0},
                      ReportCase{"NecRowHeld", "\u2460", 0, 0, 0, 0, 1},
                      ReportCase{"NotInCp932", "a\u0E01b\u20AC", 2, 0xE01, 0},
                      ReportCase{"Jis0212", "a\u00E9b\u4E02\u00A9", 3, 0xE9, 0, 0, 0, true},
                      ReportCase{"BeyondBmp", "\U0001F600", 1, 0x1F600, 0},
                      ReportCase{"HalfWidthKatakana", "\uFF76\uFF9Ea", 0, 0, 0, 2},
                      ReportCase{"UserDefined", "\uE000", 1, 0xE000, 0},
                      ReportCase{"IbmExtension", "\u2170\u9AD9", 0, 0, 0, 0, 2},
                      ReportCase{"CarriedByte", "\uF780", 1, 0xF780, 0},
                      ReportCase{"InvalidBytes", Bytes({0xFF, 'a', 0xE3, 0x81}), 0, 0, 3},
                      ReportCase{"LongText", kLongKana + "\u0E01" + kLongKana + "\u20AC", 2, 0xE01,
                                 0},
                      ReportCase{"OnTheCores", kLinesOnTheCores, kCutLines, 0xE01, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class FusedEncodingTest : public ::testing::Test {
  protected:
    static void Check(std::string_view utf8) {
        ASSERT_TRUE(Joined(Utf8ToJisPieces, utf8) == reference::Utf8ToIso2022Jp(utf8))
            << Hex(std::string(utf8.substr(0, 64)));
        ASSERT_TRUE(Joined(Utf8ToEucPieces, utf8) == reference::Utf8ToEucJp(utf8))
            << Hex(std::string(utf8.substr(0, 64)));
    }
    // ASCII and line ends, kana and kanji, half-width kana, carried bytes and pairs,
    // characters CP932 lacks (JIS X 0212 ones, which EUC holds, among them), and broken
    // sequences.
    const std::vector<std::string> alphabet_ = {"a",
                                                "\r",
                                                "\n",
                                                "\r\r\n",
                                                "\xE3\x81\x82",
                                                "\xE6\xBC\xA2",
                                                "\xEF\xBD\xB1",
                                                "\xEF\x9E\x81",
                                                "\xEF\x80\x80",
                                                "\xEF\x9F\xBF",
                                                "\xCE\xB1",
                                                "\xF0\x9F\x98\x80",
                                                "\xE2\x82\xAC",
                                                "\xC3\xA9",
                                                "\xE4\xB8\x82",
                                                "\xEF\xBE\x9E",
                                                "\xC2\xA5",
                                                Bytes({0x80}),
                                                Bytes({0xBF}),
                                                Bytes({0xC0}),
                                                Bytes({0xE3}),
                                                Bytes({0xE3, 0x81}),
                                                Bytes({0xF0, 0x9F}),
                                                Bytes({0xFF})};
};

TEST_F(FusedEncodingTest, RandomTexts) {
    std::mt19937 rng(13);
    std::uniform_int_distribution<std::size_t> length(0, 40);
    for (int i = 0; i < 20000; ++i) Check(Pick(rng, alphabet_, length(rng)));
}

// On the cores the encoders cut at every LF, whatever stands in front of it (kana, kanji,
// half-width katakana waiting for a mark, a character written as "?", a broken sequence): the
// halves, each encoded from the start, join to the whole.
TEST_F(FusedEncodingTest, EveryCutAtAnLfJoins) {
    std::mt19937 rng(17);
    std::uniform_int_distribution<std::size_t> length(0, 24);
    for (int i = 0; i < 3000; ++i) {
        const std::string utf8 = Pick(rng, alphabet_, length(rng));
        const std::string jis = reference::Utf8ToIso2022Jp(utf8);
        const std::string euc = reference::Utf8ToEucJp(utf8);
        const std::string_view view = utf8;
        for (std::size_t at = 1; at < utf8.size(); ++at) {
            if (encoding::NextCut(utf8, at, encoding::CutRule::EveryLf) != at) continue;
            const std::string_view head = view.substr(0, at);
            const std::string_view tail = view.substr(at);
            ASSERT_EQ(Hex(reference::Utf8ToIso2022Jp(head) + reference::Utf8ToIso2022Jp(tail)),
                      Hex(jis))
                << Hex(utf8) << " cut at " << at;
            ASSERT_EQ(Hex(Joined(Utf8ToJisPieces, head) + Joined(Utf8ToJisPieces, tail)), Hex(jis))
                << Hex(utf8) << " cut at " << at;
            ASSERT_EQ(Hex(Joined(Utf8ToEucPieces, head) + Joined(Utf8ToEucPieces, tail)), Hex(euc))
                << Hex(utf8) << " cut at " << at;
        }
    }
}

// The part-wise steps, cut anywhere or after every byte, as from a pipe: a sequence cut
// at the edge waits for its rest; JIS's mode and the Shift_JIS step's left bytes go on.
TEST_F(FusedEncodingTest, InPartsAsFromAPipe) {
    std::mt19937 rng(15);
    std::uniform_int_distribution<std::size_t> length(0, 12);
    for (int i = 0; i < 2000; ++i) {
        const std::string utf8 = Pick(rng, alphabet_, length(rng));
        const std::string jis = Hex(reference::Utf8ToIso2022Jp(utf8));
        const std::string euc = Hex(reference::Utf8ToEucJp(utf8));
        for (std::size_t cut = 0; cut <= utf8.size(); ++cut) {
            ASSERT_EQ(Hex(InParts(Utf8ToJisParts(), utf8, {cut}).value_or("left too much")), jis)
                << Hex(utf8) << " cut " << cut;
            ASSERT_EQ(Hex(InParts(Utf8ToEucParts(), utf8, {cut}).value_or("left too much")), euc)
                << Hex(utf8) << " cut " << cut;
        }
        ASSERT_EQ(Hex(ByteByByte(Utf8ToJisParts(), utf8).value_or("left too much")), jis)
            << Hex(utf8);
    }
    // A part longer than the encoder's own parts of 64 KB, cut inside a sequence.
    const std::string text = Pick(rng, alphabet_, std::size_t{1} << 20);
    const std::string jis = reference::Utf8ToIso2022Jp(text);
    ASSERT_TRUE(InParts(Utf8ToJisParts(), text, {(std::size_t{1} << 19) + 1}) == jis);
}

// Parts of 64 KB: long texts, and long runs of continuation bytes where a part cannot end
// just before the next character.
TEST_F(FusedEncodingTest, LongTextsComeInParts) {
    std::mt19937 rng(14);
    const std::string text = Pick(rng, alphabet_, std::size_t{6} << 20);
    int pieces = 0;
    Joined(Utf8ToJisPieces, text, &pieces);
    EXPECT_GE(pieces, 2);
    Check(text);
    for (std::size_t offset = 0; offset < 8; ++offset) {
        std::string run(offset, 'a');
        run += "\xE3\x81\x82";
        while (run.size() < 200000) run += Bytes({0x80, 0x81, 0xBF}) + "\xEF\xBD\xB1";
        Check(run);
        // A part that ends inside a line end in kanji mode, or after a lone lead byte.
        const std::string as(offset + (std::size_t{64} << 10) - 8, 'a');
        Check(as + "\xE3\x81\x82\r\r\n\xE3\x81\x82");
        Check(as + "\xEF\x9E\x81\r\r\n\xE3\x81\x82");
    }
}

// The cut rules hold for the conversions to and from UTF-8 too: random texts in parts of a
// few bytes on several threads join to the conversion of the whole.
TEST(CodecPartsTest, PartsJoinToTheWholeResult) {
    using Conversion = std::string (*)(std::string_view);
    struct Row {
        Conversion convert;
        encoding::CutRule rule;
    };
    const Row rows[] = {
        {[](std::string_view t) { return Cp932ToUtf8(t); }, encoding::CutRule::NoTrail},
        {[](std::string_view t) { return Cp932ToUtf8(encoding::JisToShiftJis(t)); },
         encoding::CutRule::KanjiOut},
        {[](std::string_view t) { return Cp932ToUtf8(encoding::OldJisToShiftJis(t)); },
         encoding::CutRule::KanjiOut},
        {[](std::string_view t) { return Cp932ToUtf8(encoding::EucToShiftJis(t)); },
         encoding::CutRule::EveryLf},
        {[](std::string_view t) { return Joined(EucToUtf8Pieces, t); }, encoding::CutRule::EveryLf},
        {[](std::string_view t) { return Joined(ExtendedEucToShiftJisPieces, t); },
         encoding::CutRule::EveryLf},
        {[](std::string_view t) { return reference::Utf8ToIso2022Jp(t); },
         encoding::CutRule::EveryLf},
        {[](std::string_view t) { return reference::Utf8ToEucJp(t); }, encoding::CutRule::EveryLf},
    };
    const std::vector<std::string> alphabet = {
        "\x1B$B",       "\x1B(B",      "\x1B(J",      "\r",          "\n",
        "\r\n",         "a\r\n",       "\r\r\n",      "a",           "$\"",
        Bytes({0x82}),  Bytes({0xA4}), Bytes({0x40}), Bytes({0x8E}), "\xE3\x81\x82",
        "\xEF\xBD\xB1", Bytes({0xE3}), Bytes({0x8F}), Bytes({0xB1})};
    std::mt19937 rng(41);
    std::uniform_int_distribution<std::size_t> length(0, 120);
    std::uniform_int_distribution<std::size_t> partSize(1, 16);
    for (const Row& row : rows) {
        const encoding::PartConversion steps = [&row](std::size_t, std::string_view part,
                                                      encoding::detail::Writer& out) {
            const std::string converted = row.convert(part);
            out.PutRun(converted.data(), converted.size());
        };
        for (int iteration = 0; iteration < 2000; ++iteration) {
            const std::string text = Pick(rng, alphabet, length(rng));
            std::string joined;
            encoding::ConvertOnCores(text, row.rule, steps,
                                     [&](std::string_view piece) {
                                         joined += piece;
                                         return true;
                                     },
                                     {3, partSize(rng)});
            ASSERT_EQ(Hex(joined), Hex(row.convert(text))) << Hex(text);
        }
    }
}

// The EUC decodings cut at every LF (tests/encoding/pieces.h's texts of prose line ends):
// the halves, each decoded from the start, join to the whole and to the step-by-step
// reference, whatever the codec holds at a lead byte before the LF.
TEST(CodecPartsTest, EveryCutOfTheEucDecodingsJoins) {
    using Conversion = std::string (*)(std::string_view);
    struct Row {
        Conversion convert;
        Conversion reference;
    };
    const Row rows[] = {
        {[](std::string_view t) { return Joined(EucToUtf8Pieces, t); },
         [](std::string_view t) { return ReferenceEuc(std::string(t)); }},
        {[](std::string_view t) { return Joined(ExtendedEucToShiftJisPieces, t); },
         [](std::string_view t) { return Utf8ToCp932(ReferenceEuc(std::string(t))); }},
    };
    for (const Row& row : rows) {
        for (const std::string& text : mojikoro::testing::LineEndTexts()) {
            const std::string whole = row.convert(text);
            ASSERT_EQ(Hex(whole), Hex(row.reference(text))) << Hex(text);
            for (std::size_t at = 1; at < text.size(); ++at) {
                if (encoding::NextCut(text, at, encoding::CutRule::EveryLf) != at) continue;
                const std::string_view view = text;
                ASSERT_EQ(Hex(row.convert(view.substr(0, at)) + row.convert(view.substr(at))),
                          Hex(whole))
                    << Hex(text) << " cut at " << at;
            }
        }
    }
}

// From kOnCoresFrom on the Pieces routines take the cores; encoding's counts add up in
// order over the parts.
TEST(CodecPartsTest, LongTextsOnTheCores) {
    std::string sjis;
    while (sjis.size() < encoding::kOnCoresFrom + 4096)
        sjis += "abc \x82\xA0\x88\x9F\xB1\r\n\x82\xA0\n" + Bytes({0xED, 0x40, 0x81, '\n'});
    const std::string jis = encoding::ShiftJisToJis(sjis);
    const std::string euc = encoding::ShiftJisToEuc(sjis);
    std::string oldJis = jis;
    for (std::size_t at = 0; (at = oldJis.find("\x1B$B", at)) != std::string::npos; at += 3)
        oldJis[at + 2] = '@';
    // None of the characters whose JIS and Microsoft forms differ: the Shift_JIS decodings
    // read as Windows does are the reference.
    EXPECT_TRUE(Joined(Cp932ToUtf8Pieces, sjis) == WindowsDecoded(sjis));
    EXPECT_TRUE(Joined(JisToUtf8Pieces, jis) == WindowsDecoded(encoding::JisToShiftJis(jis)));
    EXPECT_TRUE(Joined(OldJisToUtf8Pieces, oldJis) ==
                WindowsDecoded(encoding::JisToShiftJis(encoding::NormalizeOldJisEscapes(oldJis))));
    EXPECT_TRUE(Joined(EucToUtf8Pieces, euc) == WindowsDecoded(encoding::EucToShiftJis(euc)));
    const std::string utf8 = Cp932ToUtf8(sjis) + "\xC3\xA9";
    EXPECT_TRUE(Joined(Utf8ToJisPieces, utf8) == reference::Utf8ToIso2022Jp(utf8));
    EXPECT_TRUE(Joined(Utf8ToEucPieces, utf8) == reference::Utf8ToEucJp(utf8));
    // In every line a half-width katakana, a carried lone lead byte and an NEC-selected IBM
    // extension, and the é at the end.
    EncodeReport report;
    Utf8ToJisPieces(
        utf8, [](std::string_view) { return true; }, &report);
    const auto lines = static_cast<std::size_t>(std::count(utf8.begin(), utf8.end(), '\r'));
    EXPECT_EQ(report.first, 0xF781u);
    EXPECT_EQ(report.unencodable, lines + 1);
    EXPECT_EQ(report.halfWidth, lines);
    EXPECT_EQ(report.extensions, lines);
}

}  // namespace
}  // namespace mojikoro::encoding
