#pragma once
// Caption texts of the main window's menu items, as plain functions of their inputs
// (the encoding captions of the window are encoding::KindCaption).

#include <string>
#include <string_view>

namespace mojikoro::mainwin {

inline constexpr std::string_view kDesignCaption = "Mojikoro";
// A clipboard text shown with its MIME encoded words decoded.
inline constexpr std::string_view kMailHeaderCaption = "Mojikoro  <<Mail header>>";

// A numbered item of the history (Rt) or the Stored menu, showing the start of its text:
// "&", the digit, two blanks and the first 20 bytes, with "..." when the text is longer
// (the cut may split a two-byte character).
std::string NumberedItemCaption(int n, std::string_view text);

}  // namespace mojikoro::mainwin
