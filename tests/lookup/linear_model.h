// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the linear method reports, written plainly over the whole file in memory: every
// occurrence of sep + key in file order, each entry ended by the next separator searched
// from one byte after the match and cut at the entry limit. Empty when nothing matches.

#include <string>

#include "lookup/lookup_engine.h"

namespace mojikoro::lookup::testing {

inline std::string LinearModel(const std::string& file, const std::string& sep,
                               const std::string& key, int n, int maxHits) {
    std::string out;
    int hits = 0;
    const std::string needle = sep + key;
    for (auto m = file.find(needle); m != std::string::npos; m = file.find(needle, m + 1)) {
        const std::size_t start = m + sep.size();
        const auto end = file.find(sep, m + 1);
        const std::size_t len =
            end == std::string::npos || end - start > kMaxEntryBytes ? kMaxEntryBytes : end - start;
        out += "D" + std::to_string(n) + ": " + file.substr(start, len) + "\r\n";
        if (++hits >= maxHits) break;
    }
    return out;
}

}  // namespace mojikoro::lookup::testing
