// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CP932 tables of the codec and of the mojibake repair. They are written at build time by
// cp932_tablegen from the system's iconv (into cp932_tables.cpp in the build tree), so no process
// spends time or fresh memory on them at start.

#include <cstddef>
#include <cstdint>

#include "encoding/cp932.h"

namespace mojikoro::encoding::cp932 {

// Trail bytes index a row from 0x40 up to 0xFC (0x7F, no trail byte, holds no character).
inline constexpr int kFirstTrail = 0x40;
inline constexpr int kTrails = 0xFC - kFirstTrail + 1;

// Where the row of each lead byte starts in kPairUnits. The first row holds no character:
// every byte that starts no pair has it (0).
extern const std::uint16_t kRowStart[256];
// The character of each pair, [kRowStart[lead] + trail - kFirstTrail], 0 when the two bytes
// are none. Small enough (about 21 KB) to stay in the first-level cache while decoding.
extern const char16_t kPairUnits[];
// The same characters as UTF-8 (as PackUtf8 packs it), for decoding to UTF-8 without a
// step from the unit.
extern const std::uint32_t kPairUtf8[];
// What a byte stands for on its own: ASCII itself, a high byte its character or, when it is
// none, its carried code point.
extern const char16_t kByteUnits[256];
// CP932 code of each UTF-16 unit: one byte (< 0x100) or lead << 8 | trail; 0 = none.
extern const std::uint16_t kEncode[0x10000];
// The UTF-8 (as PackUtf8 packs it) of the character of each JIS pair and each EUC pair,
// [first << 8 | second]: the JIS X 0208 character as EUC-JP reads it (0x2141 is U+301C WAVE
// DASH, where CP932 has U+FF5E), else that of its Shift_JIS bytes as one CP932 character
// (NEC row 13, the NEC-selected IBM rows: the character, never a carried code point); 0
// where they make none.
extern const std::uint32_t kFusedJis[0x10000];
extern const std::uint32_t kFusedEuc[0x10000];
// The character each pair stands for that decodes to a carried code point (it shares the
// character with the pair CP932 writes), [carried - kCarriedPairBase].
extern const char16_t kDoubledUnits[];
// The JIS X 0212 character of each EUC-JP triple 0x8F b1 b2, [(b1 - 0xA1) * 94 + b2 - 0xA1],
// or 0 where EUC-JP has none.
extern const char16_t kJis0212Units[94 * 94];

// A unit above 0x7F as UTF-8 bytes in memory order, with the length in the top byte.
constexpr std::uint32_t PackUtf8(char16_t u) noexcept {
    if (u < 0x800) return 2u << 24 | (0x80u | (u & 0x3Fu)) << 8 | (0xC0u | u >> 6);
    return 3u << 24 | (0x80u | (u & 0x3Fu)) << 16 | (0x80u | (u >> 6 & 0x3Fu)) << 8 |
           (0xE0u | u >> 12);
}

// The UTF-8 of a lead byte and the byte after it (as PackUtf8 packs it), or 0.
inline std::uint32_t PairUtf8(std::uint8_t lead, std::uint8_t trail) noexcept {
    const unsigned column = static_cast<unsigned>(trail) - kFirstTrail;
    return column < static_cast<unsigned>(kTrails) ? kPairUtf8[kRowStart[lead] + column] : 0;
}

inline bool IsLead(std::uint8_t b) noexcept { return kRowStart[b] != 0; }

// The character of a lead byte and the byte after it, or 0 when they make none.
inline char16_t PairUnit(std::uint8_t lead, std::uint8_t trail) noexcept {
    const unsigned column = static_cast<unsigned>(trail) - kFirstTrail;
    return column < static_cast<unsigned>(kTrails) ? kPairUnits[kRowStart[lead] + column] : 0;
}

// Whether the codec decodes a pair to u because CP932 writes the pair's character as
// another pair.
inline bool IsDoubled(char16_t u) noexcept { return u >= kCarriedPairBase && u < kCarriedByteBase; }

// The character of a lead byte and the byte after it as CP932 reads them, also where CP932
// writes it as another pair, or 0.
inline char16_t PairCharacter(std::uint8_t lead, std::uint8_t trail) noexcept {
    const char16_t unit = PairUnit(lead, trail);
    return IsDoubled(unit) ? kDoubledUnits[unit - kCarriedPairBase] : unit;
}

// The JIS X 0212 character of the EUC bytes b1 b2 (0xA1..0xFE each), or 0.
inline char16_t Jis0212Unit(std::uint8_t b1, std::uint8_t b2) noexcept {
    return kJis0212Units[(b1 - 0xA1) * 94 + b2 - 0xA1];
}

// The character a byte stands for on its own (ASCII itself), or 0.
inline char16_t ByteCharacter(std::uint8_t b) noexcept {
    return kByteUnits[b] == kCarriedByteBase + b ? char16_t{0} : kByteUnits[b];
}

}  // namespace mojikoro::encoding::cp932
