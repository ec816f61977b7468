// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file MOJIKORO.INI as every window reads and writes it: its name, its two
// sections, each key with the value a read gives when the key is missing and its value in
// the default file, the keys of the dictionary slots, and the texts of its booleans.
// A new key is one entry here and one in its section's list (which also puts it into the
// default file).

#include <array>
#include <string>
#include <string_view>

#include "platform/settings.h"

namespace mojikoro::platform::ini {

inline constexpr std::string_view kFileName = "MOJIKORO.INI";
inline constexpr std::string_view kDefaultWordListName = "MOJIKORO.LST";
inline constexpr int kDictionarySlotCount = 9;

// The file in the program directory (which ends in "/"): the one path of every read and write.
std::string SettingsPath(std::string_view programDir);

// Booleans are the texts "True" and "False", compared exactly, case included.
inline constexpr std::string_view kTrue = "True";
inline constexpr std::string_view kFalse = "False";
bool OnUnlessFalse(std::string_view value);
bool OnOnlyIfTrue(std::string_view value);
std::string_view BoolText(bool on);

struct Key {
    std::string_view name;
    std::string_view missing;  // what a read gives when the key is missing
    std::string_view initial;  // its value in the default file
};

inline constexpr std::string_view kPreferences = "Preferences";
inline constexpr Key kWindowHeight{"Window height", "1920", "1400"};
inline constexpr Key kWindowWidth{"Window width", "6240", "4800"};
inline constexpr Key kAddEscChars{"Add ESC chars", kFalse, kFalse};
inline constexpr Key kAlwaysOnTop{"Always on top", kFalse, kFalse};
inline constexpr Key kWindowPosition{"Window position", "bottom right", "bottom right"};
inline constexpr Key kAutoLookup{"Auto lookup", kFalse, kFalse};
inline constexpr Key kAutoFepOff{"AutoFEPoff", kFalse, kFalse};
inline constexpr Key kAutoGrow{"AutoGrow", kFalse, kFalse};
// The hotkey key's value when no hotkey is set.
inline constexpr std::string_view kNoHotkey = "None";
inline constexpr Key kSystemwideHotkey{"Systemwide hotkey", kNoHotkey, kNoHotkey};
// Not in the default file, which stays as it was designed: the first save adds it.
inline constexpr Key kRepairMojibake{"Repair mojibake", kTrue, kTrue};
// In the order of the default file.
inline constexpr std::array kPreferencesKeys = {
    &kWindowHeight, &kWindowWidth, &kAddEscChars, &kAlwaysOnTop,     &kWindowPosition,
    &kAutoLookup,   &kAutoFepOff,  &kAutoGrow,    &kSystemwideHotkey};
// Not in the default file, which stays as it always was: the first save adds it at the end
// of its section, and a file without it reads as on.
inline constexpr Key kDecodeMailHeaders{"Decode mail headers", kTrue, kTrue};
// Not in the default file either; a file without it reads as off.
inline constexpr Key kWatchSelection{"Watch selection", kFalse, kFalse};
// Written only once the user has chosen: until then (missing) the help follows the locale.
inline constexpr Key kJapaneseHelp{"Japanese help", "", ""};

inline constexpr std::string_view kDictionaries = "Dictionaries";
inline constexpr Key kDictionarySizeThreshold{"Dictionary size threshold", "200", "200"};
inline constexpr Key kMaximumHits{"Maximum hits", "50", "50"};
inline constexpr Key kWordListName{"Word list name", kDefaultWordListName, kDefaultWordListName};
inline constexpr Key kWordList{"Word list", kTrue, kTrue};
// In the order of the default file, which then holds the slots' keys for n = 1 to 9.
inline constexpr std::array kDictionariesKeys = {&kDictionarySizeThreshold, &kMaximumHits,
                                                 &kWordListName, &kWordList};

// A key of every dictionary slot n: "Dictionary" + n + suffix (the check mark has none).
struct SlotKey {
    std::string_view suffix;
    std::string_view missing;
    std::string_view initial;
};
inline constexpr SlotKey kSlotOn{"", kFalse, kFalse};
inline constexpr SlotKey kSlotPath{" Path", "", ""};
inline constexpr SlotKey kSlotDescription{" Description", "", ""};
inline constexpr SlotKey kSlotEncoding{" Encoding", "", ""};
inline constexpr std::array kSlotKeys = {&kSlotOn, &kSlotPath, &kSlotDescription, &kSlotEncoding};

std::string SlotKeyName(int n, const SlotKey& key);

// Reads and writes of a key in the section selected last.
std::string Read(SettingsAccess& settings, const Key& key);
std::string Read(SettingsAccess& settings, int slot, const SlotKey& key);
void Write(SettingsAccess& settings, const Key& key, std::string_view value);
void Write(SettingsAccess& settings, int slot, const SlotKey& key, std::string_view value);

}  // namespace mojikoro::platform::ini
