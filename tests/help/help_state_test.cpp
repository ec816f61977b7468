// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_state.h"

#include <gtest/gtest.h>

#include <string>

#include "encoding/cp932.h"

namespace mojikoro::help {
namespace {

using encoding::Cp932ToUtf8;

struct CaptionCase {
    int topic;
    const char* caption;
    const char* title;
};

class CaptionTable : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionTable, CaptionAndTitleForEveryTopic) {
    const CaptionCase& c = GetParam();
    const InfoCaptions got = InfoCaptionsFor(c.topic);
    EXPECT_EQ(Cp932ToUtf8(got.caption), c.caption);
    EXPECT_EQ(Cp932ToUtf8(got.title), c.title);
}

// The last three rows lie outside 1 to 12: just below, just above and negative. They must give the
// general caption and an empty title.
INSTANTIATE_TEST_SUITE_P(
    AllTopics, CaptionTable,
    ::testing::Values(CaptionCase{1, "Mojikoro Info -- Basic Info", "Basic Info"},
                      CaptionCase{2, "Mojikoro Info -- Converting Japanese", "Converting Japanese"},
                      CaptionCase{3, "Mojikoro Info -- String Handling", "String Handling"},
                      CaptionCase{4, "Mojikoro Info -- Options Menu", "Options Menu"},
                      CaptionCase{5, "Mojikoro Info -- Lookup Menu", "Lookup Menu"},
                      CaptionCase{6, "Mojikoro Info -- About", "About"},
                      CaptionCase{7, "Mojikoro ヘルプ -- 基本情報", "基本情報"},
                      CaptionCase{8, "Mojikoro ヘルプ -- 日本語の変換", "日本語の変換"},
                      CaptionCase{9, "Mojikoro ヘルプ -- 文字列操作", "文字列操作"},
                      // Caption and title differ here on purpose.
                      CaptionCase{10, "Mojikoro ヘルプ -- オプション", "Options メニュ"},
                      CaptionCase{11, "Mojikoro ヘルプ -- Lookup メニュ", "Lookup メニュ"},
                      CaptionCase{12, "Mojikoro について", "Mojikoroについて"},
                      CaptionCase{0, "Mojikoro Info", ""}, CaptionCase{13, "Mojikoro Info", ""},
                      CaptionCase{-6, "Mojikoro Info", ""}),
    [](const ::testing::TestParamInfo<CaptionCase>& info) {
        // gtest allows no minus sign in a test name, so the sign becomes a word: -6 gives "Minus6"
        // and 10 gives "Topic10".
        const int t = info.param.topic;
        return (t < 0 ? "Minus" : "Topic") + std::to_string(t < 0 ? -t : t);
    });

TEST(CaptionTableBytes, JapaneseCaptionIsShiftJis) {
    // "ヘ" is 0x83 0x77 in Shift_JIS: the caption is held as host code page bytes.
    EXPECT_EQ(InfoCaptionsFor(7).caption.substr(0, 11), "Mojikoro \x83\x77");
}

TEST(InfoLabels, EnglishAndJapaneseCaptions) {
    const InfoLabelCaptions en = InfoLabelCaptionsFor(kEnglishBase);
    const InfoLabelCaptions ja = InfoLabelCaptionsFor(kJapaneseBase);
    const char* const english[] = {"Basic Info",   "Converting Japanese", "String Handling",
                                   "Options Menu", "Lookup Menu",         "About"};
    const char* const japanese[] = {"基本情報",       "日本語の変換",  "文字列操作",
                                    "Options メニュ", "Lookup メニュ", "Mojikoroについて"};
    // Both arrays hold six entries in topic order, so kTopicCount must not go above six here.
    for (int i = 0; i < kTopicCount; ++i) {
        EXPECT_EQ(Cp932ToUtf8(en.topics[i]), english[i]) << i;
        EXPECT_EQ(Cp932ToUtf8(ja.topics[i]), japanese[i]) << i;
    }
    EXPECT_EQ(Cp932ToUtf8(en.close), "Close");
    EXPECT_EQ(Cp932ToUtf8(ja.close), "閉じる");
}

TEST(HelpStateTest, JapaneseHelpSetsTheBaseOnly) {
    HelpState state;
    state.HelpTopic = 3;
    SetHelpBase(state, true);
    EXPECT_EQ(state.HelpBase, 6);
    EXPECT_EQ(state.HelpTopic, 3);
    SetHelpBase(state, false);
    EXPECT_EQ(state.HelpBase, 0);
}

TEST(HelpStateTest, HelpTextOutsideTheTopicsIsEmpty) {
    HelpState state;
    state.HelpTexts = BuildHelpTexts();
    EXPECT_TRUE(state.HelpText(0).empty());
    EXPECT_TRUE(state.HelpText(13).empty());
    // Topics count from 1 and the array from 0, so topic n reads entry n - 1.
    EXPECT_EQ(state.HelpText(1), state.HelpTexts[0]);
    EXPECT_EQ(state.HelpText(12), state.HelpTexts[11]);
}

}  // namespace
}  // namespace mojikoro::help
