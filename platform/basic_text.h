// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The number conversions of the settings file and the forms: numbers are written with a
// leading blank in the sign position (" 1400", "-5") and read back from the start of a text.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace mojikoro::platform {

// The whole number at the start of `text`: leading blanks (space, tab, CR, LF) skipped, an
// optional "+" or "-", then decimal digits up to the first other byte ("12.7" -> 12,
// "1400 twips" -> 1400). No digits give 0. Digits beyond the range saturate at the int64
// limits instead of overflowing.
std::int64_t Val(std::string_view text);

// Decimal text with a leading blank for zero and positive numbers: 1400 -> " 1400",
// -5 -> "-5".
std::string Str(std::int64_t number);

// Val narrowed to a smaller integer type, saturating at its limits (e.g. a 16-bit count).
template <typename T>
T ValAs(std::string_view text) {
    const std::int64_t v = Val(text);
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

}  // namespace mojikoro::platform
