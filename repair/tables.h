// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code-page tables of the readings other than CP932 (the codec's, encoding/cp932_tables.h),
// written at build time from the system's iconv (gen_tables.cpp).

#include <cstdint>

namespace mojikoro::repair::tables {

// Code points of the bytes 0x80..0xFF (0: no character). The lower halves are ASCII.
extern const char16_t kWindows1252Upper[128];  // the five undefined bytes as C1 controls
extern const char16_t kCp437Upper[128];
extern const char16_t kCp850Upper[128];

// EUC-JP: [(first - 0xA1) * 94 + second - 0xA1]; JIS X 0212 after 0x8F; 0x8E kana by byte.
extern const char16_t kEucX0208[94 * 94];
extern const char16_t kEucX0212[94 * 94];
extern const char16_t kEucKana[94];

}  // namespace mojikoro::repair::tables
