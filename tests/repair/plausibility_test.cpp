// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of the plausibility model the repair decides by.
#include "repair/plausibility.h"

#include <gtest/gtest.h>

#include <string>

#include "repair/code_pages.h"

namespace mojikoro::repair {
namespace {

TEST(PlausibilityTest, ClassesComeFromTheJisRows) {
    struct Row {
        char32_t cp;
        CharClass c;
    };
    const Row rows[] = {
        {U'a', CharClass::Ascii},          {0x01, CharClass::AsciiControl},
        {U'あ', CharClass::Hiragana},      {U'ア', CharClass::Katakana},
        {U'ー', CharClass::JapanesePunct}, {U'、', CharClass::JapanesePunct},
        {U'～', CharClass::JapanesePunct}, {U'亜', CharClass::Kanji1},
        {U'腕', CharClass::Kanji1},        {U'弌', CharClass::Kanji2},
        {U'这', CharClass::KanjiOther},    {U'Ａ', CharClass::FullwidthAlnum},
        {U'①', CharClass::JisSymbol},      {U'α', CharClass::JisLetter},
        {U'─', CharClass::JisLetter},      {U'ｱ', CharClass::HalfwidthKana},
        {U'é', CharClass::Latin},          {0x85, CharClass::C1Control},
        {0xE000, CharClass::PrivateUse},   {0xFFFD, CharClass::Other},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ClassOf(r.cp), r.c) << std::hex << static_cast<unsigned>(r.cp);
    }
}

TEST(PlausibilityTest, CommonKanjiWeighMoreThanRareOnes) {
    EXPECT_GT(Weight(U'明', CharClass::Kanji1), Weight(U'慢', CharClass::Kanji1));
    EXPECT_GT(KanjiFrequency(U'定'), KanjiFrequency(U'鴎'));
}

TEST(PlausibilityTest, WesternTextIsToldFromMojibake) {
    struct Row {
        const char* text;
        bool western;
    };
    const Row rows[] = {
        {"Müller", true},
        {"“quoted” and ‘single’ — dash… €5 ©", true},
        {"It’s", true},
        {"plain", false},       // nothing above ASCII to judge
        {"‚±‚ê‚Í", false},      // signs next to each other
        {"ƒeƒXƒg", false},      // ƒ is no letter of a word
        {"ã“ã‚Œ", false},       // a letter next to a sign
        {"âpâXâÅü[âh", false},  // katakana read as CP437: a small letter before a capital
        {"é╠", false},          // box drawing is no Western text
        {"École, ÉTÉ, Ça", true},
        {"Ärger über Öl", true},
    };
    for (const Row& r : rows) EXPECT_EQ(LooksWestern(r.text), r.western) << r.text;
}

TEST(PlausibilityTest, HalfwidthKatakanaAsPeopleWriteThem) {
    struct Row {
        const char* text;
        bool wellFormed;
    };
    const Row rows[] = {
        {"ﾊﾟｽﾜｰﾄﾞ", true}, {"ｼｬｯﾁｮｰ", true}, {"ｶﾞｲﾄﾞ ﾌﾞｯｸ", true}, {"ｱﾟ", false},
        {"ｰｱ", false},     {"ﾝｱ", false},    {"a ｯ", false},
    };
    for (const Row& r : rows) {
        Tally tally;
        CountText(r.text, tally);
        EXPECT_EQ(tally.HalfwidthWellFormed(), r.wellFormed) << r.text;
    }
}

// Katakana typed on purpose are words of the dictionaries, alone, between dots or written
// together; EUC-JP kanji read as half-width katakana mostly are not.
TEST(PlausibilityTest, HalfwidthKatakanaWords) {
    struct Row {
        const char* text;
        bool words;
    };
    const Row rows[] = {
        {"ﾀｸｼｰ", true},
        {"ﾂｲｽﾄ･ﾍﾟｱ･ｹｰﾌﾞﾙ", true},
        {"ｺﾝﾋﾟｭｰﾀｼｽﾃﾑ", true},  // two words written together
        {"ﾃｽﾄ: ﾊﾟｽﾜｰﾄﾞ ｰｰ OK", true},
        {"ﾊﾟｽﾜｰﾄﾞﾊﾟｽﾜｰﾄﾞﾊﾟｽﾜｰﾄﾞﾊﾟｽﾜｰﾄﾞ", false},  // four
        {"ｾﾜｺﾙ", false},                          // 詳細
        {"%d ｹﾔ: ", false},                       // 行
        {"Linux ､ﾎ", false},                      // の: one kana is no word
        {"ﾀｸｼｰ ｾﾜｺﾙ", false},
    };
    for (const Row& r : rows) EXPECT_EQ(HalfwidthKatakanaInWords(r.text), r.words) << r.text;
    EXPECT_TRUE(KnownKatakanaWord(U"ｾﾚｸﾄ"));
    EXPECT_FALSE(KnownKatakanaWord(U"ｾﾚ"));
}

TEST(PlausibilityTest, JapaneseRunsAndGlue) {
    Tally tally;
    CountText("PC用 と 本", tally);
    EXPECT_EQ(tally.Glued(), 1u);  // C touches 用
    // 用 stands alone against a letter; と and 本 stand among blanks, as Japanese does
    EXPECT_EQ(tally.Isolated(), 1u);
    EXPECT_EQ(tally.Strong(), 3u);
}

}  // namespace
}  // namespace mojikoro::repair
