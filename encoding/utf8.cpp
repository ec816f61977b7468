// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoding/utf8.h"

#include <cstddef>

namespace mojikoro::encoding {

bool IsUtf8(std::string_view text) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        // Long texts are mostly ASCII: a block at a time.
        if (*p < 0x80) {
            p = detail::FindHigh(p, end);
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = ReadUtf8(p, end, cp);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

const unsigned char* Utf8Check::Part(const unsigned char* p, const unsigned char* end,
                                     bool last) noexcept {
    const unsigned char* cut = end;
    // A cut before a byte that is no continuation byte splits no sequence: what comes before
    // it is checked as it would be in the whole, and so is what starts there.
    if (!last && valid_) {
        for (std::ptrdiff_t back = 1; back <= 3 && back <= end - p; ++back) {
            const unsigned char c = end[-back];
            if ((c & 0xC0) == 0x80) continue;
            const std::ptrdiff_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (length > back) cut = end - back;
            break;
        }
    }
    valid_ =
        valid_ && IsUtf8({reinterpret_cast<const char*>(p), static_cast<std::size_t>(cut - p)});
    return cut;
}

}  // namespace mojikoro::encoding
