// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Help state shared by the main window and the help window, and the Qt-free rules of the
// help window: captions and titles per topic, label captions per language, the texts.
// Every text here is a Shift_JIS byte string.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mojikoro::help {

inline constexpr int kEnglishBase = 0;
inline constexpr int kJapaneseBase = 6;
inline constexpr int kTopicCount = 6;

// Topic numbers within a language (HelpTopic = HelpBase + topic).
enum Topic : int {
    kBasicInfo = 1,
    kConvertingJapanese = 2,
    kStringHandling = 3,
    kOptionsMenu = 4,
    kLookupMenu = 5,
    kAbout = 6,
};

struct HelpState {
    int HelpBase = kEnglishBase;  // 0 English, 6 Japanese; not saved between runs
    int HelpTopic = 1;            // 1 to 12
    std::array<std::string, 2 * kTopicCount> HelpTexts;  // topics 1..12 at [0..11]

    // Empty for a topic outside 1..12.
    std::string_view HelpText(int topic) const;
};

// What the Japanese help item does to the state: nothing else changes until the help window
// shows a topic or is activated.
void SetHelpBase(HelpState& state, bool japanese);

struct InfoCaptions {
    std::string caption;  // the help window's title
    std::string title;    // lblTitle
};
// The caption and title for a HelpTopic; "Mojikoro Info" and an empty title for any value
// outside 1..12.
InfoCaptions InfoCaptionsFor(int helpTopic);

struct InfoLabelCaptions {
    std::array<std::string, kTopicCount> topics;  // lblBasic .. lblAbout
    std::string close;                            // cmdClose
};
// Japanese captions when helpBase is kJapaneseBase, English otherwise.
InfoLabelCaptions InfoLabelCaptionsFor(int helpBase);

// A menu's or menu item's caption as the user sees it, in UTF-8 and without its access key,
// for its English caption ("Copy as JIS"); empty when there is no such caption.
using CaptionLookup = std::function<std::string(std::string_view english)>;

// The twelve help texts, paragraphs separated by CR LF CR LF. Where they name a menu or menu
// item, they name it by the caption the lookup gives (the English caption without one, or
// when it gives none), so that the help names what the menus show.
std::array<std::string, 2 * kTopicCount> BuildHelpTexts(const CaptionLookup& captions = {});

// The English captions the help texts name, each once.
std::vector<std::string> NamedCaptions();

// The sample sentence of "Converting Japanese" as the help text carries it.
std::string SampleSentenceShiftJis();
std::string SampleSentenceJis();  // with its ESC bytes
std::string SampleSentenceEuc();

}  // namespace mojikoro::help
