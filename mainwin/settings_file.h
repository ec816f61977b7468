// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's side of MOJIKORO.INI: the default file, the keys read at start-up and
// written by SavePreferences, and the rules that turn their texts into option values.
// Qt-free; the form applies the values to its menus and window.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lookup/lookup_state.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/settings_schema.h"

namespace mojikoro::mainwin {

// "bottom right" 1, "top right" 2, "bottom left" 3, "top left" 4, any other text 1.
int CornerFromName(std::string_view name);
// The name of corner 1..4; the empty text for any other number (no corner checked).
std::string_view CornerName(int corner);

// A window size in twips from its settings text: the number at its start (none gives 0),
// held within 0..32767 so that a hand-edited value can neither go negative nor overflow.
int TwipsFromSetting(std::string_view value);

// The bytes of the default settings file, lines ended by CR LF: every section's keys with
// their initial values, in the schema's order.
std::string DefaultSettingsText();
// Writes the default file at path (replacing any file there). True on success.
bool WriteDefaultSettings(const std::string& path);

// The main window's preferences as the settings file holds them.
struct Preferences {
    int HeightTwips = 0;
    int WidthTwips = 0;
    int Corner = 1;  // 1..4; 0 on save means no corner item is checked
    bool AddEscapes = false;
    bool RepairMojibake = true;
    bool OnTop = false;
    bool AutoLookup = false;
    bool DecodeMailHeaders = true;  // not in the default file: the first save adds it
    bool WatchSelection = false;    // neither is this
    // The user's choice of Japanese help; none: the locale decides (Japanese under ja_JP).
    std::optional<bool> JapaneseHelp;
    bool WordList = true;
    std::array<bool, platform::ini::kDictionarySlotCount> Dictionaries{};  // slot n at index n - 1
};

// Selects "Preferences" and reads its keys in start-up order, with their read defaults. A
// folder, device or FIFO in the file's place is told once (platform::TellFailedSave): every
// setting of the session would be dropped without a word.
Preferences ReadPreferencesSection(platform::SettingsAccess& settings, const std::string& iniPath);

// Selects "Dictionaries" and reads "Word list name" into lookup.WordListName; when no file of
// that name is in programDir, reports "Could not find word list file <name>" and falls back
// to MOJIKORO.LST. Then reads "Word list", the threshold and the hit limit (kept in lookup)
// and "Dictionary1" to "Dictionary9" into prefs.
void ReadDictionariesSection(platform::SettingsAccess& settings, const std::string& iniPath,
                             const std::string& programDir, lookup::LookupState& lookup,
                             Preferences& prefs,
                             const std::function<void(const platform::Message& message)>& warn);

// The writes of SavePreferences: "Preferences" (size, corner, Add ESCs, on top, auto lookup,
// mail headers, repair mojibake, watch selection), then "Dictionaries" (word list, its name, the
// slots' check marks), in that order.
void WritePreferences(platform::SettingsAccess& settings, const std::string& iniPath,
                      const Preferences& prefs, std::string_view wordListName);

// The check marks of the Options and Lookup menus that differ between before and now, each
// written as WritePreferences writes it, when the user changes it: a run that ends without
// its final save (the X server gone) keeps them. The size waits for the final save.
void WriteChangedCheckMarks(platform::SettingsAccess& settings, const std::string& iniPath,
                            const Preferences& before, const Preferences& now);

}  // namespace mojikoro::mainwin
