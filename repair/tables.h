#pragma once
// The code-page tables, written at build time from the system's iconv (gen_tables.cpp).

#include <cstdint>

namespace mojikoro::repair::tables {

// Code points of the bytes 0x80..0xFF (0: no character). The lower halves are ASCII.
extern const char16_t kWindows1252Upper[128];  // the five undefined bytes as C1 controls
extern const char16_t kCp437Upper[128];
extern const char16_t kCp850Upper[128];
extern const char16_t kCp932Upper[128];  // half-width katakana; lead bytes and the rest 0

// CP932 pairs by lead row (0x81..0x9F, then 0xE0..0xFC) and trail 0x40..0xFC.
inline constexpr int kCp932Trails = 189;
extern const char16_t kCp932Pairs[60 * kCp932Trails];
extern const std::uint8_t kCp932Canonical[60 * kCp932Trails];

// EUC-JP: [(first - 0xA1) * 94 + second - 0xA1]; JIS X 0212 after 0x8F; 0x8E kana by byte.
extern const char16_t kEucX0208[94 * 94];
extern const char16_t kEucX0212[94 * 94];
extern const char16_t kEucKana[94];

// Index into the CP932 pair tables, or -1.
constexpr int Cp932PairIndex(int lead, int trail) {
    int row = -1;
    if (lead >= 0x81 && lead <= 0x9F) row = lead - 0x81;
    if (lead >= 0xE0 && lead <= 0xFC) row = lead - 0xE0 + 31;
    if (row < 0 || trail < 0x40 || trail > 0xFC) return -1;
    return row * kCp932Trails + trail - 0x40;
}

}  // namespace mojikoro::repair::tables
