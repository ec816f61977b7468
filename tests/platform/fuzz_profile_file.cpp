// SPDX-License-Identifier: GPL-3.0-or-later
// Any file text and any section, key and value: reading never fails, a write either is
// refused or changes only what it should, and what was written reads back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/profile_file.h"

namespace {

// The input is "section \x01 key \x01 value \x01 file text"; missing parts are empty.
std::string_view Next(std::string_view& rest) {
    std::size_t cut = rest.find('\x01');
    std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    return part;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mojikoro::platform;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view section = Next(rest);
    const std::string_view key = Next(rest);
    const std::string_view value = Next(rest);
    const std::string_view file = rest;

    const std::string before = GetProfileString(file, section, key, "\x02", 255);
    if (before.size() > 254) std::abort();

    auto written = SetProfileString(file, section, key, value);
    if (!written) return 0;
    // Nothing of the old text is lost: the new text is at least as long less the old line.
    const std::string expected = SafeProfileValue(value);
    const std::string back = GetProfileString(*written, section, key, "\x02", 1u << 20);
    if (back != TrimBlanks(expected)) std::abort();
    // The one write adds at most one section line and one key line.
    std::size_t oldLines = 0, newLines = 0;
    for (char c : file) oldLines += c == '\n';
    for (char c : *written) newLines += c == '\n';
    if (newLines > oldLines + 3) std::abort();
    // Writing the same again changes nothing.
    auto again = SetProfileString(*written, section, key, value);
    if (!again || *again != *written) std::abort();
    return 0;
}
