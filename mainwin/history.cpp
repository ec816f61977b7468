// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/history.h"

#include <algorithm>

namespace mojikoro::mainwin {

bool History::Add(std::string_view text) {
    // Unused slots are empty strings, so an empty text matches them.
    if (std::find(entries_.begin(), entries_.end(), text) != entries_.end()) return false;
    std::move_backward(entries_.begin(), entries_.end() - 1, entries_.end());
    entries_.front() = std::string(text);
    return true;
}

}  // namespace mojikoro::mainwin
