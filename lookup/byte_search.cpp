/*
 * Filters candidate starts by two bytes at once, then confirms each with a compare, lowest
 * position first, so the first hit is the leftmost match.
 */
#include "lookup/byte_search.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mojikoro::lookup {

std::size_t FindBytes(std::string_view hay, std::string_view needle, std::size_t from) noexcept {
    const std::size_t n = needle.size();
    // Needles under two bytes have no separate last byte, and the size test avoids wrapping the
    // subtraction.
    if (n < 2 || from > hay.size() || hay.size() - from < n) return hay.find(needle, from);
    std::size_t i = from;
#if defined(__SSE2__)
    const std::size_t last = n - 1;
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i final = _mm_set1_epi8(needle[last]);
    const char* const h = hay.data();
    // Each round tests the 16 starts i .. i + 15; both loads stay inside hay.
    for (; i + last + 16 <= hay.size(); i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + last));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, final))));
        while (mask != 0) {
            const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
            // The first and last bytes already match, so n - 2 remain, none for a two-byte needle.
            if (std::memcmp(h + i + bit + 1, needle.data() + 1, n - 2) == 0) return i + bit;
            mask &= mask - 1;
        }
    }
#endif
    // Every start before i has been ruled out.
    return hay.find(needle, i);
}

}  // namespace mojikoro::lookup
