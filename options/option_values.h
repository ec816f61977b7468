// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The values behind the Other Options dialog's boxes, as plain functions.

#include <cstdint>
#include <string_view>

namespace mojikoro::options {

// Sizes above this many kilobytes would overflow when multiplied by 1024 in 32 bits.
inline constexpr std::int32_t kMaxDictThreshold = 2'097'151;
inline constexpr std::int16_t kMaxMaxHits = 32'767;

// The number at the start of the text, blanks around it ignored; no number gives 0. Values
// are limited to 0..kMaxDictThreshold and 0..kMaxMaxHits. Also for values read from a
// hand-edited settings file.
std::int32_t DictThresholdFromText(std::string_view text);
std::int16_t MaxHitsFromText(std::string_view text);

// The virtual-key code of the hotkey text: its first character upper-cased, when that is a
// letter or digit; 0 (register nothing) for an empty text or any other character.
std::int16_t HotkeyCodeFor(std::string_view text);

// The KeyPress filters: is a typed character kept? Backspace is always kept.
bool KeptInNumberBox(char32_t c);
bool KeptInHotkeyBox(char32_t c);

}  // namespace mojikoro::options
