#pragma once
// Strict UTF-8 reading and writing for the repair module.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace mojikoro::repair {

inline constexpr char32_t kBadUtf8 = 0xFFFFFFFF;

// Length of the ASCII run at s[i], eight bytes at a time.
inline std::size_t AsciiRun(std::string_view s, std::size_t i) {
    std::size_t j = i;
    for (std::uint64_t word; j + 8 <= s.size(); j += 8) {
        std::memcpy(&word, s.data() + j, 8);
        if ((word & 0x8080808080808080u) != 0) break;
    }
    while (j < s.size() && static_cast<unsigned char>(s[j]) < 0x80) ++j;
    return j - i;
}

// The code point at s[i], advancing i past it; kBadUtf8 (i advanced by one) for a byte that
// starts no well-formed sequence (overlong forms, surrogates and values past U+10FFFF
// included).
inline char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    auto cont = [&](std::size_t k) -> int {
        if (i + k >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    char32_t cp = kBadUtf8;
    std::size_t len = 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (const int c1 = cont(1); c1 >= 0) {
            cp = static_cast<char32_t>((b0 & 0x1F) << 6 | c1);
            len = 2;
        }
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        const int c1 = cont(1);
        const int c2 = c1 >= 0 ? cont(2) : -1;
        if (c2 >= 0) {
            const auto v = static_cast<char32_t>((b0 & 0x0F) << 12 | c1 << 6 | c2);
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                len = 3;
            }
        }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        const int c1 = cont(1);
        const int c2 = c1 >= 0 ? cont(2) : -1;
        const int c3 = c2 >= 0 ? cont(3) : -1;
        if (c3 >= 0) {
            const auto v = static_cast<char32_t>((b0 & 0x07) << 18 | c1 << 12 | c2 << 6 | c3);
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                len = 4;
            }
        }
    }
    i += len;
    return cp;
}

// Kept inline in every decoding loop, where a call per character costs a fifth of the time.
[[gnu::always_inline]] inline void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        const char b[2] = {static_cast<char>(0xC0 | cp >> 6),
                           static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 2);
    } else if (cp < 0x10000) {
        const char b[3] = {static_cast<char>(0xE0 | cp >> 12),
                           static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
                           static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 3);
    } else {
        const char b[4] = {
            static_cast<char>(0xF0 | cp >> 18), static_cast<char>(0x80 | (cp >> 12 & 0x3F)),
            static_cast<char>(0x80 | (cp >> 6 & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 4);
    }
}

}  // namespace mojikoro::repair
