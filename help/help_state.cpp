// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_state.h"

#include "encoding/cp932.h"

namespace mojikoro::help {

namespace {

struct CaptionRow {
    const char* caption;
    const char* title;
};

// Per HelpTopic 1..12. Topic 10's caption and title differ on purpose ("オプション" against
// "Options メニュ"), and so do topic 12's (a blank before "について" only in the caption).
constexpr CaptionRow kCaptionRows[2 * kTopicCount] = {
    {"Mojikoro Info -- Basic Info", "Basic Info"},
    {"Mojikoro Info -- Converting Japanese", "Converting Japanese"},
    {"Mojikoro Info -- String Handling", "String Handling"},
    {"Mojikoro Info -- Options Menu", "Options Menu"},
    {"Mojikoro Info -- Lookup Menu", "Lookup Menu"},
    {"Mojikoro Info -- About", "About"},
    {"Mojikoro ヘルプ -- 基本情報", "基本情報"},
    {"Mojikoro ヘルプ -- 日本語の変換", "日本語の変換"},
    {"Mojikoro ヘルプ -- 文字列操作", "文字列操作"},
    {"Mojikoro ヘルプ -- オプション", "Options メニュ"},
    {"Mojikoro ヘルプ -- Lookup メニュ", "Lookup メニュ"},
    {"Mojikoro について", "Mojikoroについて"},
};

constexpr const char* kEnglishLabels[kTopicCount] = {
    "Basic Info", "Converting Japanese", "String Handling", "Options Menu", "Lookup Menu", "About",
};
// Same order as the English labels: entry i belongs to topic i + 1 of either language.
constexpr const char* kJapaneseLabels[kTopicCount] = {
    "基本情報", "日本語の変換", "文字列操作", "Options メニュ", "Lookup メニュ", "Mojikoroについて",
};

// Guards the topic - 1 indexing below; 0 would otherwise wrap to a huge index once cast to size_t.
bool IsTopic(int topic) { return topic >= 1 && topic <= 2 * kTopicCount; }

}  // namespace

std::string_view HelpState::HelpText(int topic) const {
    if (!IsTopic(topic)) return {};
    // The view points into this state, so it must not outlive it or a change to that text.
    return HelpTexts[static_cast<std::size_t>(topic - 1)];
}

void SetHelpBase(HelpState& state, bool japanese) {
    state.HelpBase = japanese ? kJapaneseBase : kEnglishBase;
}

InfoCaptions InfoCaptionsFor(int helpTopic) {
    if (!IsTopic(helpTopic)) return {"Mojikoro Info", ""};
    const CaptionRow& row = kCaptionRows[helpTopic - 1];
    return {encoding::Utf8ToCp932(row.caption), encoding::Utf8ToCp932(row.title)};
}

InfoLabelCaptions InfoLabelCaptionsFor(int helpBase) {
    const bool japanese = helpBase == kJapaneseBase;
    InfoLabelCaptions captions;
    for (int i = 0; i < kTopicCount; ++i) {
        captions.topics[static_cast<std::size_t>(i)] =
            encoding::Utf8ToCp932(japanese ? kJapaneseLabels[i] : kEnglishLabels[i]);
    }
    captions.close = encoding::Utf8ToCp932(japanese ? "閉じる" : "Close");
    return captions;
}

}  // namespace mojikoro::help
