// SPDX-License-Identifier: GPL-3.0-or-later
#include "mime/word_codings.h"

#include <array>
#include <cstdint>

namespace mojikoro::mime {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet, indexed by unsigned byte. "=" maps to -1 too, so padding left inside
// the text is refused.
constexpr std::array<std::int8_t, 256> kSextet = [] {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}();

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve(Base64Length(bytes.size()));
    std::size_t i = 0;
    // Widened through unsigned char: a negative char would sign-extend and overwrite the
    // neighbouring bytes in v.
    auto at = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[v >> shift & 0x3F];
    }
    const std::size_t left = bytes.size() - i;
    if (left > 0) {
        // One byte left gives two sextets and "==", two give three and "=": the single byte 0x41
        // becomes "QQ==".
        const std::uint32_t v = at(i) << 16 | (left == 2 ? at(i + 1) << 8 : 0);
        out += kAlphabet[v >> 18 & 0x3F];
        out += kAlphabet[v >> 12 & 0x3F];
        out += left == 2 ? kAlphabet[v >> 6 & 0x3F] : '=';
        out += '=';
    }
    return out;
}

bool Base64Decode(std::string_view text, std::string& out) {
    std::size_t padding = 0;
    while (!text.empty() && text.back() == '=' && padding < 2) {
        text.remove_suffix(1);
        ++padding;
    }
    const std::size_t tail = text.size() % 4;
    if (tail == 1 || (tail == 0 && padding > 0) || (tail == 3 && padding > 1)) return false;
    const std::size_t start = out.size();
    out.resize(start + text.size() / 4 * 3 + tail * 3 / 4);
    auto* to = reinterpret_cast<unsigned char*>(out.data() + start);
    const auto* from = reinterpret_cast<const unsigned char*>(text.data());
    // A byte outside the alphabet is -1, which makes `bad` negative.
    int bad = 0;
    auto sextets = [&](std::size_t n) {
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < n; ++k) {
            // NOLINTNEXTLINE(bugprone-signed-char-misuse): -1 marks a byte outside the alphabet
            const int sextet = kSextet[from[k]];
            bad |= sextet;
            group = group << 6 | static_cast<std::uint32_t>(sextet & 0x3F);
        }
        return group;
    };
    const std::size_t whole = text.size() - tail;
    for (std::size_t i = 0; i < whole; i += 4, from += 4, to += 3) {
        const std::uint32_t v = sextets(4);
        to[0] = static_cast<unsigned char>(v >> 16);
        to[1] = static_cast<unsigned char>(v >> 8);
        to[2] = static_cast<unsigned char>(v);
    }
    if (tail != 0) {
        // Two sextets hold one byte, three two; the bits left over are dropped.
        const std::uint32_t v = sextets(tail) << (6 * (4 - tail));
        to[0] = static_cast<unsigned char>(v >> 16);
        if (tail == 3) to[1] = static_cast<unsigned char>(v >> 8);
    }
    if (bad < 0) {
        out.resize(start);
        return false;
    }
    return true;
}

bool QDecode(std::string_view text, std::string& out) {
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '_') {
            out += ' ';
        } else if (c != '=') {
            out += c;
        } else {
            const int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
            const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                out.resize(start);
                return false;
            }
            out += static_cast<char>(hi << 4 | lo);
            i += 2;
        }
    }
    return true;
}

}  // namespace mojikoro::mime
