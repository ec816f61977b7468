// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/option_values.h"

#include <algorithm>

#include "platform/basic_text.h"

namespace mojikoro::options {
namespace {

std::int64_t Clamp(std::string_view text, std::int64_t max) {
    // Limited in 64 bits before the callers narrow it: 40000 hits becomes 32767, where a bare cast
    // would give -25536.
    return std::clamp<std::int64_t>(platform::Val(text), 0, max);
}

}  // namespace

std::int32_t DictThresholdFromText(std::string_view text) {
    return static_cast<std::int32_t>(Clamp(text, kMaxDictThreshold));
}

std::int16_t MaxHitsFromText(std::string_view text) {
    return static_cast<std::int16_t>(Clamp(text, kMaxMaxHits));
}

std::int16_t HotkeyCodeFor(std::string_view text) {
    if (text.empty()) return 0;
    char c = text.front();
    // ASCII only, independent of the locale: "k3" gives 'K', 75.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
}

bool KeptInNumberBox(char32_t c) { return c == 8 || (c >= U'0' && c <= U'9'); }

bool KeptInHotkeyBox(char32_t c) {
    return KeptInNumberBox(c) || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

}  // namespace mojikoro::options
