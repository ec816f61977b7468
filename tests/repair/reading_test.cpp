// SPDX-License-Identifier: GPL-3.0-or-later
// The reading of a text's bytes: the classifier's kind checked against the bytes.
#include "repair/reading.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace mojikoro::repair {
namespace {

using encoding::EncodingKind;

struct ReadingCase {
    const char* what;
    std::string_view bytes;
    EncodingKind kind;
    bool utf8;
};

// Real lines in each encoding, and the small cases the scan alone decides.
const ReadingCase kCases[] = {
    // Shift_JIS with half-width katakana first: the scan says EUC.
    {"SJIS ﾃｽﾄです", "\xC3\xBD\xC4\x82\xC5\x82\xB7", EncodingKind::ShiftJis, false},
    {"SJIS poll() ｼｽﾃﾑｺｰﾙは", "poll() \xBC\xBD\xC3\xD1\xBA\xB0\xD9\x82\xCD", EncodingKind::ShiftJis,
     false},
    {"SJIS ﾌｧｲﾙを開く",
     "\xCC\xA7\xB2\xD9\x82\xF0\x8A"
     "J\x82\xAD",
     EncodingKind::ShiftJis, false},
    {"SJIS ｼｽﾃﾑ", "\xBC\xBD\xC3\xD1", EncodingKind::ShiftJis, false},
    // EUC with half-width katakana first: the scan says Shift_JIS.
    {"EUC ﾃｽﾄです", "\x8E\xC3\x8E\xBD\x8E\xC4\xA4\xC7\xA4\xB9", EncodingKind::Euc, false},
    // The EUC of katakana words, which Shift_JIS reads as kanji of lead byte 0x8E.
    {"EUC %S: ﾘﾝｸ", "%S: \x8E\xD8\x8E\xDD\x8E\xB8", EncodingKind::Euc, false},
    {"EUC BASICﾏｸﾛ", "BASIC\x8E\xCF\x8E\xB8\x8E\xDB", EncodingKind::Euc, false},
    {"EUC ｼｽﾃﾑｺｰﾙは失敗した",
     "\x8E\xBC\x8E\xBD\x8E\xC3\x8E\xD1\x8E\xBA\x8E\xB0\x8E\xD9\xA4\xCF\xBC\xBA\xC7\xD4\xA4\xB7\xA4"
     "\xBF",
     EncodingKind::Euc, false},
    {"EUC 半角ｶﾀｶﾅです", "\xC8\xBE\xB3\xD1\x8E\xB6\x8E\xC0\x8E\xB6\x8E\xC5\xA4\xC7\xA4\xB9",
     EncodingKind::Euc, false},
    {"EUC これは日本語です", "\xA4\xB3\xA4\xEC\xA4\xCF\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xC7\xA4\xB9",
     EncodingKind::Euc, false},
    // Kana as EUC, half-width punctuation as Shift_JIS: no katakana word there.
    {"EUC あい", "\xA4\xA2\xA4\xA4", EncodingKind::Euc, false},
    {"SJIS これは日本語です", "\x82\xB1\x82\xEA\x82\xCD\x93\xFA\x96{\x8C\xEA\x82\xC5\x82\xB7",
     EncodingKind::ShiftJis, false},
    // The scan's small cases: both readings well formed and neither clearly better.
    {"B1 B2", "\xB1\xB2", EncodingKind::Euc, false},
    {"E0 A1", "\xE0\xA1", EncodingKind::Euc, false},
    {"E0 9F A", "\xE0\x9F\x41", EncodingKind::ShiftJis, false},
    {"lone 82", "\x82", EncodingKind::ShiftJisOrEuc, false},
    {"abc 82", "abc\x82", EncodingKind::ShiftJisOrEuc, false},
    {"A4 41 82 41", "\xA4\x41\x82\x41", EncodingKind::ShiftJis, false},
    {"JIS", "\x1B$B$\"\x1B(B", EncodingKind::Jis, false},
    // Half-width katakana by ESC ( I or SO/SI, JIS X 0212 by ESC $ ( D: JIS without a kanji-in.
    {"JIS ESC ( I", "\x1B(I6@6E\x1B(B", EncodingKind::Jis, false},
    {"JIS SO/SI",
     "abc \x0E"
     "6@6E\x0F def",
     EncodingKind::Jis, false},
    {"JIS ESC $ ( D", "\x1B$(Dl?\x1B(B", EncodingKind::Jis, false},
    {"SO alone", "abc \x0E def", EncodingKind::Ascii, false},
    {"ASCII", "plain", EncodingKind::Ascii, false},
};

TEST(ReadingTest, KindAgreesWithTheBytes) {
    for (const ReadingCase& c : kCases) {
        EXPECT_EQ(ReadingOf(c.bytes, false).kind, c.kind) << c.what;
        EXPECT_EQ(CheckedKind(c.bytes, encoding::ClassifyText(c.bytes)), c.kind) << c.what;
    }
}

// Bytes that are UTF-8 and EUC: the EUC of a kanji alone reads as a letter of no Western text.
TEST(ReadingTest, Utf8GivesWayOnlyToClearlyBetterEuc) {
    const ReadingCase cases[] = {
        {"EUC 址", "\xD4\xAE", EncodingKind::Euc, false},
        {"EUC 年", "\xC7\xAF", EncodingKind::Euc, false},
        {"EUC 年分文名", "\xC7\xAF\xCA\xAC\xCA\xB8\xCC\xBE", EncodingKind::Euc, false},
        {"UTF-8 café", "caf\xC3\xA9", EncodingKind::Euc, true},
        {"UTF-8 é", "\xC3\xA9", EncodingKind::Euc, true},
        {"UTF-8 これ", "\xE3\x81\x93\xE3\x82\x8C", EncodingKind::ShiftJis, true},
        // Half-width katakana, whose bytes read as six EUC kanji (鐔縁衆鐔駈讐).
        {"UTF-8 ｱｰｶｲ", "\xEF\xBD\xB1\xEF\xBD\xB0\xEF\xBD\xB6\xEF\xBD\xB2", EncodingKind::Euc, true},
        {"UTF-8 Größe",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         EncodingKind::Euc, true},
    };
    for (const ReadingCase& c : cases) {
        const TextReading r = ReadingOf(c.bytes, true);
        EXPECT_EQ(r.kind, c.kind) << c.what;
        EXPECT_EQ(r.utf8, c.utf8) << c.what;
    }
}

// In parts, with every cut, the reading is that of the whole.
TEST(ReadingTest, PartsGiveTheReadingOfTheWhole) {
    std::vector<ReadingCase> cases(std::begin(kCases), std::end(kCases));
    for (const ReadingCase& c : cases) {
        for (bool utf8 : {false, true}) {
            const TextReading whole = ReadingOf(c.bytes, utf8);
            const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
            for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
                ReadingCheck check(utf8);
                const unsigned char* next = check.Part(p, p + cut, false);
                check.Part(next, p + c.bytes.size(), true);
                EXPECT_EQ(check.Reading().kind, whole.kind) << c.what << " cut " << cut;
                EXPECT_EQ(check.Reading().utf8, whole.utf8) << c.what << " cut " << cut;
            }
        }
    }
}

}  // namespace
}  // namespace mojikoro::repair
