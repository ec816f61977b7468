#include "encoding/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mojikoro::encoding {

bool IsUtf8(std::string_view text) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Long texts are mostly ASCII: eight bytes at a time.
        for (std::uint64_t word; i + 8 <= n; i += 8) {
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080u) != 0) break;
        }
        if (i == n) break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // The allowed range of the second byte narrows for E0, ED, F0 and F4 (no overlong
        // forms, no surrogates, nothing past U+10FFFF).
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (n - i < length) return false;
        if (p[i + 1] < low || p[i + 1] > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        }
        i += length;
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
