// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/basic_text.h"

#include <limits>

namespace mojikoro::platform {

std::int64_t Val(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a negative number: its range holds the int64 minimum as well.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (value < (kMin + digit) / 10) {
            value = kMin;  // saturated; the remaining digits cannot bring it back
            continue;
        }
        value = value * 10 - digit;
    }
    if (negative) return value;
    return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
}

std::string Str(std::int64_t number) {
    std::string digits = std::to_string(number);
    return number >= 0 ? " " + digits : digits;
}

}  // namespace mojikoro::platform
