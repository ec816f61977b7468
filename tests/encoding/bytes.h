// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte-string helpers for the encoding tests.

#include <initializer_list>
#include <string>

namespace mojikoro::encoding::testing {

// Builds a byte string from byte values, so cases read like the byte tables they check.
inline std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

inline constexpr int ESC = 0x1B;
inline constexpr int CR = 0x0D;
inline constexpr int LF = 0x0A;

// Shows a byte string as hex in failure messages.
inline std::string Hex(const std::string& s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace mojikoro::encoding::testing
