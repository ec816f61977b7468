// SPDX-License-Identifier: GPL-3.0-or-later
// Any path and limit: ShortenPath never fails, keeps a path that fits (blanks trimmed), and
// shortens a longer one to its first 3 bytes, "..." and a tail of the path that starts at "/".
//
// Input: the limit, then the path.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lookup/dict_slots.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mojikoro::lookup;
    if (size < 1) return 0;
    const std::size_t max = data[0] % 64;
    const std::string_view path(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string trimmed = TrimBlanks(path);
    const std::string shown = ShortenPath(path, max);
    if (trimmed.size() <= max) {
        if (shown != trimmed) std::abort();
        return 0;
    }
    const std::string head = trimmed.substr(0, 3) + "...";
    if (!shown.starts_with(head)) std::abort();
    const std::string_view tail = std::string_view(shown).substr(head.size());
    if (!tail.empty() && (tail.front() != '/' || !std::string_view(trimmed).ends_with(tail)))
        std::abort();
    // The tail comes from the path's last (max - 5) bytes.
    if (tail.size() > (max < 6 ? 0 : max - 5)) std::abort();
    return 0;
}
