// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8: the one reader of it, ReadUtf8, which the CP932 codec, the repair module, the mail
// headers and mojiconv all read and check UTF-8 with, and the one writer of code points.

#include <cstddef>
#include <string>
#include <string_view>

#include "encoding/scan.h"

namespace mojikoro::encoding {

// The length (1 to 4) of the well-formed UTF-8 character at p (p < end), with its code point
// in cp; 0, cp untouched, when the bytes there are none: a stray continuation byte, an
// overlong form, an encoded surrogate, a value past U+10FFFF, a sequence cut off by end.
inline std::size_t ReadUtf8(const unsigned char* p, const unsigned char* end,
                            char32_t& cp) noexcept {
    const unsigned b = p[0];
    const std::ptrdiff_t left = end - p;
    const auto cont = [&](std::ptrdiff_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
    // Kana and kanji take three bytes: that case first. The ranges of the value rule out
    // overlong forms and surrogates, as the narrower ranges of the second byte would.
    if ((b & 0xF0) == 0xE0) [[likely]] {
        if (left < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
        const char32_t v = (b & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
        if (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF)) return 0;
        cp = v;
        return 3;
    }
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    if (b >= 0xC2 && b <= 0xDF) {
        if (!cont(1)) return 0;
        cp = (b & 0x1Fu) << 6 | (p[1] & 0x3Fu);
        return 2;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        const char32_t v =
            (b & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
        if (v < 0x10000 || v > 0x10FFFF) return 0;
        cp = v;
        return 4;
    }
    return 0;
}

// What NextCodePoint gives for a byte that starts no character.
inline constexpr char32_t kBadUtf8 = 0xFFFFFFFF;

// The code point at s[i] (i < s.size()), advancing i past it; kBadUtf8, i advanced by one, for
// a byte that starts no character.
inline char32_t NextCodePoint(std::string_view s, std::size_t& i) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    char32_t cp = kBadUtf8;
    const std::size_t n = ReadUtf8(p + i, p + s.size(), cp);
    i += n != 0 ? n : 1;
    return cp;
}

// The length of the well-formed UTF-8 character that starts at byte `at` (1 to 4), or 0 when
// the bytes there are no character or `at` is past the end.
inline std::size_t Utf8CharLength(std::string_view text, std::size_t at) noexcept {
    if (at >= text.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    char32_t cp = 0;
    return ReadUtf8(p + at, p + text.size(), cp);
}

// The length of the ASCII run at s[i].
inline std::size_t AsciiRun(std::string_view s, std::size_t i) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    return static_cast<std::size_t>(detail::FindHigh(p + i, p + s.size()) - (p + i));
}

// Appends the UTF-8 of a code point (at most U+10FFFF). Kept inline in every decoding loop,
// where a call per character costs a fifth of the time.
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

// Well-formed UTF-8 throughout: every character as ReadUtf8 reads one.
bool IsUtf8(std::string_view text) noexcept;

// IsUtf8 over a text that comes in parts (encoding/parts.h): Part() for each in order, then
// Valid() tells of the whole. Part() returns where the next part should start: before a
// sequence cut at the part's end, so that it is checked whole with the next.
class Utf8Check final {
  public:
    const unsigned char* Part(const unsigned char* p, const unsigned char* end, bool last) noexcept;
    bool Valid() const noexcept { return valid_; }

  private:
    bool valid_ = true;
};

// The byte order mark that editors such as Notepad put at the start of a UTF-8 file: a
// signature of the encoding, not a character of the text (CP932 has no such character).
inline constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";

// The text after its signature, or the whole text when it has none.
constexpr std::string_view WithoutUtf8Signature(std::string_view text) noexcept {
    return text.starts_with(kUtf8Signature) ? text.substr(kUtf8Signature.size()) : text;
}

}  // namespace mojikoro::encoding
