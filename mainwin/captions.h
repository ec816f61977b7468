// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Caption texts of the main window's menu items, as plain functions of their inputs
// (the encoding captions of the window are encoding::KindCaption).

#include <string>
#include <string_view>

#include "repair/repair.h"

namespace mojikoro::mainwin {

inline constexpr std::string_view kDesignCaption = "Mojikoro";
// A clipboard text shown with its MIME encoded words decoded.
inline constexpr std::string_view kMailHeaderCaption = "Mojikoro  <<Mail header>>";
// A clipboard text that came as UTF-8 and holds more than ASCII.
inline constexpr std::string_view kUtf8Caption = "Mojikoro  <<UTF-8>>";
// A new copy that was not taken: over the limit of Ignore large strings, or the text taken
// last time copied again. The next text taken gives its own caption.
inline constexpr std::string_view kLargeIgnoredCaption = "Mojikoro  <<Large, ignored>>";
inline constexpr std::string_view kSameTextCaption = "Mojikoro  <<Same text>>";

// A numbered item of the history (Rt) or the Stored menu, showing the start of its text:
// "&", the digit, two blanks and the first 20 bytes (19 when the 20th is the first half of a
// two-byte character), with "..." when the text is longer.
std::string NumberedItemCaption(int n, std::string_view text);

// The caption after an arrival the mojibake repair changed, for example
// "Mojikoro  <<Repaired: Shift-JIS read as Windows-1252>>".
std::string RepairedCaption(const repair::Chain& chain);

}  // namespace mojikoro::mainwin
