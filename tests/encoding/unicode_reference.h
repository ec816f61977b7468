// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ISO-2022-JP and EUC-JP from UTF-8 one character at a time, straight from their rules, for
// the fused, part-wise and many-core encoders to be checked against.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "encoding/cp932.h"
#include "encoding/cp932_tables.h"
#include "encoding/encoding.h"
#include "encoding/unicode_out.h"
#include "encoding/utf8.h"

namespace mojikoro::encoding::reference {

// One character of the text: ASCII, JIS-Roman, a JIS pair, a half-width katakana byte, a JIS
// X 0212 character (its EUC bytes) or "?".
struct Piece {
    enum Kind { Ascii, Roman, Pair, Kana, Supplementary, Question } kind;
    std::uint16_t value;
};

// The EUC bytes of the JIS X 0212 character of one UTF-8 character, by the decoding table.
inline std::uint16_t Jis0212Of(std::string_view utf8) {
    static const auto codes = [] {
        std::map<std::string, std::uint16_t> map;
        for (int b1 = 0xA1; b1 <= 0xFE; ++b1) {
            for (int b2 = 0xA1; b2 <= 0xFE; ++b2) {
                const char16_t unit = cp932::Jis0212Unit(static_cast<std::uint8_t>(b1),
                                                         static_cast<std::uint8_t>(b2));
                if (unit == 0) continue;
                std::string utf8;
                AppendUtf8(utf8, unit);
                map.emplace(utf8, static_cast<std::uint16_t>(b1 << 8 | b2));
            }
        }
        return map;
    }();
    const auto hit = codes.find(std::string(utf8));
    return hit != codes.end() ? hit->second : 0;
}

inline Piece PieceOf(std::string_view utf8, bool jis) {
    const std::string sjis = Utf8ToCp932(utf8);
    const auto b0 = static_cast<unsigned char>(sjis[0]);
    if (utf8 == "\u00A5" && jis) return {Piece::Roman, '\\'};
    if (utf8 == "\u203E" && jis) return {Piece::Roman, '~'};
    if (sjis == "?" && utf8 != "?" && !jis) {
        if (const std::uint16_t euc = Jis0212Of(utf8); euc != 0) return {Piece::Supplementary, euc};
    }
    if (sjis.size() == 1 && b0 < 0x80)
        return utf8 == "?" || sjis != "?" ? Piece{Piece::Ascii, b0} : Piece{Piece::Question, 0};
    if (sjis.size() == 1)
        return b0 >= 0xA1 && b0 <= 0xDF ? Piece{Piece::Kana, b0} : Piece{Piece::Question, 0};
    if (b0 >= 0xF0 && b0 <= 0xF9) return {Piece::Question, 0};
    const std::uint16_t pair = detail::NecSelected(
        static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>(sjis[1])));
    const JisPair j = ShiftJisPairToJis(pair >> 8, pair & 0xFF);
    return {Piece::Pair, static_cast<std::uint16_t>(j.row << 8 | j.cell)};
}

inline std::string FromUtf8(std::string_view utf8, bool jis) {
    std::string out;
    char mode = 'B';  // B, J or $ (kanji)
    auto to = [&](char m) {
        if (mode == m) return;
        out += m == '$' ? "\x1B$B" : m == 'J' ? "\x1B(J" : "\x1B(B";
        mode = m;
    };
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    std::string kanaBefore;  // a half-width katakana waiting for a mark (JIS)
    while (p < end) {
        char32_t cp = 0;
        std::size_t n = ReadUtf8(p, end, cp);
        Piece piece{Piece::Question, 0};
        if (n == 0) {
            n = 1;
        } else {
            piece = PieceOf({reinterpret_cast<const char*>(p), n}, jis);
        }
        p += n;
        if (piece.kind == Piece::Ascii && piece.value == '\r' && jis && end - p >= 2 &&
            p[0] == '\r' && p[1] == '\n') {
            p += 2;
            piece.value = '\n';
            to('B');
            out += '\r';
        }
        switch (piece.kind) {
            case Piece::Ascii:
                if (jis) to('B');
                out += static_cast<char>(piece.value);
                break;
            case Piece::Roman:
                to('J');
                out += static_cast<char>(piece.value);
                break;
            case Piece::Question:
                if (jis) to('B');
                out += '?';
                break;
            case Piece::Pair:
                if (jis) {
                    to('$');
                    out += static_cast<char>(piece.value >> 8);
                    out += static_cast<char>(piece.value & 0xFF);
                } else {
                    out += static_cast<char>(piece.value >> 8 | 0x80);
                    out += static_cast<char>((piece.value & 0xFF) | 0x80);
                }
                break;
            case Piece::Supplementary:
                out += '\x8F';
                out += static_cast<char>(piece.value >> 8);
                out += static_cast<char>(piece.value & 0xFF);
                break;
            case Piece::Kana:
                if (!jis) {
                    out += '\x8E';
                    out += static_cast<char>(piece.value);
                    break;
                }
                to('$');
                {
                    // The next character, when it is a mark, may compose.
                    char32_t next = 0;
                    const std::size_t m = p < end ? ReadUtf8(p, end, next) : 0;
                    const unsigned char mark =
                        m == 3 && (next == 0xFF9E || next == 0xFF9F) ? next - 0xFF9E + 0xDE : 0;
                    int taken = 1;
                    const std::uint16_t full =
                        detail::FullWidthKana(static_cast<unsigned char>(piece.value), mark, taken);
                    if (taken == 2) p += m;
                    out += static_cast<char>(full >> 8);
                    out += static_cast<char>(full & 0xFF);
                }
                break;
        }
    }
    if (jis) to('B');
    return out;
}

inline std::string Utf8ToIso2022Jp(std::string_view utf8) { return FromUtf8(utf8, true); }
inline std::string Utf8ToEucJp(std::string_view utf8) { return FromUtf8(utf8, false); }

}  // namespace mojikoro::encoding::reference
