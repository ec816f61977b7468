// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ISO-2022-JP and EUC-JP written from Unicode text: the second step of Utf8ToJisPieces and
// Utf8ToEucPieces (encoding/cp932.h), after the text has become CP932 bytes. Unlike the raw
// filters ShiftJisToJis and ShiftJisToEuc, these know what the user wrote:
//   - ISO-2022-JP (RFC 1468): ASCII after ESC ( B; U+00A5 and U+203E after ESC ( J, only
//     where they stand (the first step hands them over as kYenMark and kOverlineMark); the
//     text and every line end in ASCII (a CR CR LF, the window's soft line break, is one
//     line end, CR LF). Half-width katakana, which it lacks, become the
//     full-width katakana they stand for, a voiced or semi-voiced mark composed with the
//     kana before it (ｶﾞ → ガ, ﾊﾟ → パ), as nkf writes them.
//   - EUC-JP: a half-width katakana is SS2 (0x8E) and its byte; a character of JIS X 0212
//     that CP932 lacks (丂, ©, é) is SS3 (0x8F) and its two bytes, as iconv's and Python's
//     EUC-JP write it and `decode` reads it (ISO-2022-JP has no room for it: "?").
//   - Both: NEC row 13 (①, ㈱) goes into row 0x2D, and the IBM extensions (髙, 﨑) through
//     their NEC-selected codes into rows 0x79..0x7C, as Windows' CP50220 and CP51932 write
//     them; the user-defined area (lead bytes 0xF0..0xF9) and any byte that makes no
//     character become "?" (the first step has counted them).

#include <cstdint>

#include "encoding/parts.h"
#include "encoding/scan.h"

namespace mojikoro::encoding::detail {

// Bytes no CP932 character starts with, standing for JIS-Roman's yen sign and overline.
inline constexpr Byte kYenMark = 0x80;
inline constexpr Byte kOverlineMark = 0xA0;
// A byte no CP932 character starts with, standing for SS3 before the two EUC bytes of a JIS
// X 0212 character.
inline constexpr Byte kSupplementaryMark = 0xFD;

// The EUC bytes (b1 << 8 | b2, 0xA1..0xFE each) of the JIS X 0212 character cp, or 0.
std::uint16_t Jis0212Code(char32_t cp) noexcept;

// The JIS row << 8 | cell that a half-width katakana byte (0xA1..0xDF) is written as in
// ISO-2022-JP; with the byte after it (0 when none) a voiced (0xDE) or semi-voiced (0xDF)
// mark that composes with it is taken too, and `taken` is 2.
std::uint16_t FullWidthKana(Byte kana, Byte next, int& taken) noexcept;

// The Shift_JIS pair an IBM extension (lead 0xFA..0xFC) has among the NEC-selected ones
// (0xED40..0xEEFC), lead << 8 | trail, or the pair itself when it has none.
std::uint16_t NecSelected(std::uint16_t pair) noexcept;

}  // namespace mojikoro::encoding::detail

namespace mojikoro::encoding {

// The second steps above over CP932 bytes that come in parts (encoding/parts.h).
PartStep Iso2022JpFromUnicodeParts();
PartStep EucJpFromUnicodeParts();

}  // namespace mojikoro::encoding
