// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lookup state shared by the main window, the lookup engine and the dialogs.

#include <array>
#include <cstdint>
#include <string>

#include "platform/settings_schema.h"

namespace mojikoro::lookup {

using platform::ini::kDictionarySlotCount;

struct DictSlot {
    std::string Path;         // empty: slot not registered
    std::string Description;  // shown only in the Dictionaries dialog
    std::string Encoding;     // "SJIS", "JIS", "EUC", "ASCII" or empty (as "SJIS")
    std::string Delimiter;    // separator cache: empty, "NONE", "ERR" or the separator
};

struct LookupState {
    std::string LastPhrase;
    std::string LookedUpText;  // the whole window text of the most recent lookup
    std::int16_t HitCount = 0;
    std::int16_t MaxHits = 50;
    std::int32_t DictThreshold = 200;  // kilobytes
    std::string WordListName{platform::ini::kDefaultWordListName};
    std::array<DictSlot, kDictionarySlotCount> DictSlots;

    // Slots are numbered 1 to kDictionarySlotCount.
    DictSlot& Slot(int n) { return DictSlots.at(static_cast<std::size_t>(n - 1)); }
    const DictSlot& Slot(int n) const { return DictSlots.at(static_cast<std::size_t>(n - 1)); }
};

}  // namespace mojikoro::lookup
