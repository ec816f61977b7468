// SPDX-License-Identifier: GPL-3.0-or-later
// The lookup's substring search against std::string_view::find: same answer for any text,
// needle and start.
//
// Input: the needle's length, the start, then the needle and the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lookup/byte_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t len = std::min<std::size_t>(data[0] % 32, rest.size());
    const std::string_view needle = rest.substr(0, len);
    const std::string_view hay = rest.substr(len);
    const std::size_t from = data[1];
    if (mojikoro::lookup::FindBytes(hay, needle, from) != hay.find(needle, from)) std::abort();
    return 0;
}
