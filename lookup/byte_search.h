// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Substring search for the lookup's needles, which start with a line break: a plain
// find stops at every line end of the file, so this one tests the needle's first and last
// byte sixteen positions at a time and compares the rest only where both agree.

#include <cstddef>
#include <string_view>

namespace mojikoro::lookup {

// The same result as hay.find(needle, from).
std::size_t FindBytes(std::string_view hay, std::string_view needle, std::size_t from = 0) noexcept;

}  // namespace mojikoro::lookup
