// SPDX-License-Identifier: GPL-3.0-or-later
// RepairMojibake never fails on any bytes, gives well-formed UTF-8, and leaves its own
// result alone.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "encoding/utf8.h"
#include "repair/repair.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mojikoro;
    using repair::RepairMojibake;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto repaired = RepairMojibake(text);
    if (!repaired) return 0;
    if (!encoding::IsUtf8(text) || !encoding::IsUtf8(repaired->text)) std::abort();
    if (repaired->text == text) std::abort();
    if (RepairMojibake(repaired->text).has_value()) std::abort();
    return 0;
}
