// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/byte_search.h"

#include <bit>
#include <cstring>

#include "encoding/scan.h"

namespace mojikoro::lookup {

std::size_t FindBytes(std::string_view hay, std::string_view needle, std::size_t from) noexcept {
    const std::size_t n = needle.size();
    if (n < 2 || from > hay.size() || hay.size() - from < n) return hay.find(needle, from);
    std::size_t i = from;
    namespace scan = encoding::detail;
    const std::size_t last = n - 1;
    const scan::Block first = scan::Splat16(static_cast<scan::Byte>(needle[0]));
    const scan::Block final = scan::Splat16(static_cast<scan::Byte>(needle[last]));
    const auto* const h = reinterpret_cast<const scan::Byte*>(hay.data());
    // Each round tests the 16 starts i .. i + 15; both loads stay inside hay.
    for (; i + last + 16 <= hay.size(); i += 16) {
        const scan::Block a = scan::Load16(h + i);
        const scan::Block b = scan::Load16(h + i + last);
        unsigned mask = scan::HighBits(scan::And(scan::Equal(a, first), scan::Equal(b, final)));
        while (mask != 0) {
            const auto bit = static_cast<std::size_t>(std::countr_zero(mask));
            if (std::memcmp(h + i + bit + 1, needle.data() + 1, n - 2) == 0) return i + bit;
            mask &= mask - 1;
        }
    }
    return hay.find(needle, i);
}

}  // namespace mojikoro::lookup
