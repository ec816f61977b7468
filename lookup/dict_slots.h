// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dictionary slots: their persistence in section "Dictionaries" of the settings file,
// the start-up check, the labels of the Lookup menu and the path shortening of the dialogs.
//
// Paths are the platform's: the directory separator is "/" (where the Windows program used
// a backslash).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/lookup_state.h"
#include "platform/services.h"
#include "platform/settings.h"

namespace mojikoro::lookup {

struct LookupMenuItem {
    bool visible = false;
    std::string caption;  // "&" + n + " " + upper-cased file name; empty when hidden
};

// What UpdateLookupMenu shows: the caption of Wordlist and the Extdict items of every slot
// (index n - 1). Check marks are not part of it: they stay as the user set them.
struct LookupMenu {
    platform::Message wordlistCaption;  // kWordListCaption with WordListName
    std::array<LookupMenuItem, kDictionarySlotCount> extdict;
};

LookupMenu UpdateLookupMenu(const LookupState& state);

struct SlotLoadResult {
    // One kDictionaryNotFound with the path per missing file, in slot order (exclamation
    // icon).
    std::vector<platform::Message> messages;
    // The numbers of those slots, for ForgetSlots once the messages were shown.
    std::vector<int> missing;
};

// LoadDictionarySlots: reads Path, Description and Encoding of every slot from the
// settings file in programDir (ending in "/"), empties every Delimiter, empties the slots
// whose file is missing, and returns the messages and the slots they name. The Lookup menu
// is captioned afterwards from the state (UpdateLookupMenu).
SlotLoadResult LoadDictionarySlots(LookupState& state, platform::SettingsAccess& settings,
                                   const std::string& programDir);

// Empties the path, description and encoding of the given slots in the settings file, so a
// file reported missing is not reported again at every start.
void ForgetSlots(const std::vector<int>& slots, platform::SettingsAccess& settings,
                 const std::string& programDir);

// CommitSlots: copies Path, Description and Encoding of the working slots into
// state.DictSlots (Delimiter emptied) and writes their three keys per slot to the settings
// file.
void CommitSlots(LookupState& state, const std::array<DictSlot, kDictionarySlotCount>& workSlots,
                 platform::SettingsAccess& settings, const std::string& programDir);

// ShortenPath: the trimmed path when it has at most max bytes, else its first 3 bytes +
// "..." + the tail from the first "/" within its last (max - 6) bytes (or nothing).
std::string ShortenPath(std::string_view path, std::size_t max);

// Blanks (spaces) trimmed from both ends.
std::string TrimBlanks(std::string_view text);

// ASCII letters only: names and file names are matched in any case, other bytes exactly.
char AsciiUpper(char c);
bool SameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace mojikoro::lookup
