// SPDX-License-Identifier: GPL-3.0-or-later
// The decodings a text is shown by: what ISO-2022-JP, EUC-JP and Windows' Shift_JIS hold
// beyond the pair arithmetic of JIS X 0208, on lines as real files and mail have them.
#include <gtest/gtest.h>

#include <string>

#include "encoding/cp932.h"
#include "encoding/encoding.h"
#include "tests/encoding/pieces.h"

namespace mojikoro::encoding {
namespace {

using mojikoro::testing::Joined;

struct Line {
    const char* what;
    std::string bytes;
    std::string utf8;  // what decode writes
    std::string sjis;  // what the window shows, in Shift_JIS
};

void ExpectEuc(const Line& l) {
    EXPECT_EQ(Joined(EucToUtf8Pieces, l.bytes), l.utf8) << l.what;
    EXPECT_EQ(ExtendedEucToShiftJis(l.bytes), l.sjis) << l.what;
    EXPECT_EQ(Joined(ExtendedEucToShiftJisPieces, l.bytes), l.sjis) << l.what;
}

void ExpectJis(const Line& l) {
    EXPECT_EQ(Joined(JisToUtf8Pieces, l.bytes), l.utf8) << l.what;
    EXPECT_EQ(Joined(OldJisToUtf8Pieces, l.bytes), l.utf8) << l.what;
    EXPECT_EQ(ExtendedJisToShiftJis(l.bytes), l.sjis) << l.what;
    EXPECT_EQ(ExtendedOldJisToShiftJis(l.bytes), l.sjis) << l.what;
}

// EUC-JP's half-width katakana: 0x8E and the katakana's byte, one character each.
TEST(ExtendedDecodingTest, EucHalfwidthKatakanaAreOneCharacterEach) {
    const Line lines[] = {
        {"半角ｶﾀｶﾅです", "\xC8\xBE\xB3\xD1\x8E\xB6\x8E\xC0\x8E\xB6\x8E\xC5\xA4\xC7\xA4\xB9",
         "半角ｶﾀｶﾅです", "\x94\xBC\x8A\x70\xB6\xC0\xB6\xC5\x82\xC5\x82\xB7"},
        {"ｼｽﾃﾑｺｰﾙは失敗した",
         "\x8E\xBC\x8E\xBD\x8E\xC3\x8E\xD1\x8E\xBA\x8E\xB0\x8E\xD9\xA4\xCF\xBC\xBA\xC7\xD4\xA4\xB7"
         "\xA4\xBF",
         "ｼｽﾃﾑｺｰﾙは失敗した", "\xBC\xBD\xC3\xD1\xBA\xB0\xD9\x82\xCD\x8E\xB8\x94s\x82\xB5\x82\xBD"},
        {"ﾊﾟｿｺﾝ at the end", "\x8E\xCA\x8E\xDF\x8E\xBF\x8E\xBA\x8E\xDD", "ﾊﾟｿｺﾝ",
         "\xCA\xDF\xBF\xBA\xDD"},
        // 0x8E with no katakana after it stays the byte it was.
        {"0x8E at the end", "a\x8E", "a\uF78E", "a\x8E"},
    };
    for (const Line& l : lines) ExpectEuc(l);
}

// JIS X 0212 in EUC-JP (0x8F and two bytes) and in ISO-2022-JP-1 (ESC $ ( D), half-width
// katakana after ESC ( I and between SO and SI. 鷗 has no CP932 form: mojiconv's Shift_JIS
// writes "?", the window's text carries it, and it comes back as itself.
TEST(ExtendedDecodingTest, SupplementaryKanjiAndJisKatakanaAreTheirCharacters) {
    const std::string euc = "\xBF\xB9\x8F\xEC\xBF\xB3\xB0\xA4\xCE\xBA\xEE\xC9\xCA\xA4\xC7\xA4\xB9";
    const std::string jis = "\x1B$B?9\x1B$(Dl?\x1B$B30$N:nIJ$G$9\x1B(B";
    const std::string ogai = "森鷗外の作品です";
    const std::string question = Utf8ToCp932("森?外の作品です");
    ExpectEuc({"森鷗外の作品です", euc, ogai, question});
    ExpectJis({"ESC $ ( D", jis, ogai, question});
    for (const std::string& carried : {ExtendedEucToShiftJis(euc, Unheld::Carried),
                                       ExtendedJisToShiftJis(jis, Unheld::Carried)}) {
        EXPECT_EQ(carried, Utf8ToCp932(ogai, Unheld::Carried));
        EXPECT_EQ(Cp932ToUtf8(carried, Unheld::Carried), ogai);
    }
    // 丨 has a CP932 form.
    ExpectEuc({"丨", "\x8F\xB0\xA9", "丨", Utf8ToCp932("丨")});
    const std::string halfwidth = "\x94\xBC\x8A\x70\xB6\xC0\xB6\xC5\x82\xC5\x82\xB7";
    const Line lines[] = {
        {"ESC ( I", "\x1B$BH>3Q\x1B(I6@6E\x1B$B$G$9\x1B(B", "半角ｶﾀｶﾅです", halfwidth},
        {"SO/SI",
         "\x1B$BH>3Q\x1B(B\x0E"
         "6@6E\x0F\x1B$B$G$9\x1B(B",
         "半角ｶﾀｶﾅです", halfwidth},
        {"ESC ( I to the line end", "\x1B(I6@6E\x1B(B\r\n", "ｶﾀｶﾅ\r\n", "\xB6\xC0\xB6\xC5\r\n"},
    };
    for (const Line& l : lines) ExpectJis(l);
}

// Windows' Shift_JIS: the pairs CP932 writes as other pairs decode to their characters in
// UTF-8 (Python's cp932 writes NEC's selection of the IBM rows for 髙 and its like).
TEST(ExtendedDecodingTest, ShiftJisExtensionRowsAreTheirCharacters) {
    const std::string office = "\x89\x63\x8B\xC6\x95\x94\x82\xCC";  // 営業部の
    const std::string bridge = "\x8B\xB4\x82\xC5\x82\xB7";          // 橋です
    const struct {
        std::string pair;
        const char* character;
    } rows[] = {
        {"\xED\x40", "纊"}, {"\xEE\xE0", "髙"}, {"\xEE\xF9", "\uFFE2"}, {"\x87\x90", "≒"},
        {"\xFB\xFC", "髙"}, {"\xFA\x4A", "Ⅰ"},  {"\xFA\x54", "\uFFE2"},
    };
    for (const auto& r : rows) {
        const std::string line = office + r.pair + bridge;
        EXPECT_EQ(Joined(Cp932ToUtf8Pieces, line), std::string("営業部の") + r.character + "橋です")
            << r.character;
    }
}

// EUC-JP and ISO-2022-JP stand for JIS X 0208's characters as iconv, nkf and browsers read
// them; Shift_JIS keeps the Windows forms.
TEST(ExtendedDecodingTest, JisFormsOfTheCharactersTheTablesDisagreeOn) {
    const std::string utf8 = "〜と‖と−と¢£¬";
    const std::string sjis =
        "\x81\x60\x82\xC6\x81\x61\x82\xC6\x81\x7C\x82\xC6\x81\x91\x81\x92\x81\xCA";
    ExpectEuc({"EUC", "\xA1\xC1\xA4\xC8\xA1\xC2\xA4\xC8\xA1\xDD\xA4\xC8\xA1\xF1\xA1\xF2\xA2\xCC",
               utf8, sjis});
    ExpectJis({"JIS", "\x1B$B!A$H!B$H!]$H!q!r\"L\x1B(B", utf8, sjis});
    EXPECT_EQ(Joined(Cp932ToUtf8Pieces, sjis), "～と∥と－と￠￡￢");
}

}  // namespace
}  // namespace mojikoro::encoding
