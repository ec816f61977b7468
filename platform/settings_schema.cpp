// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings_schema.h"

namespace mojikoro::platform::ini {

std::string SettingsPath(std::string_view programDir) {
    return std::string(programDir) + std::string(kFileName);
}

// The two tests differ for any other text: "true" is on here and off in OnOnlyIfTrue.
bool OnUnlessFalse(std::string_view value) { return value != kFalse; }
bool OnOnlyIfTrue(std::string_view value) { return value == kTrue; }
std::string_view BoolText(bool on) { return on ? kTrue : kFalse; }

// n = 3 with kSlotPath gives "Dictionary3 Path"; the blank comes from the suffix.
std::string SlotKeyName(int n, const SlotKey& key) {
    std::string name = "Dictionary";
    name += std::to_string(n);
    name += key.suffix;
    return name;
}

std::string Read(SettingsAccess& settings, const Key& key) {
    return settings.ReadSetting(key.name, key.missing);
}

std::string Read(SettingsAccess& settings, int slot, const SlotKey& key) {
    return settings.ReadSetting(SlotKeyName(slot, key), key.missing);
}

void Write(SettingsAccess& settings, const Key& key, std::string_view value) {
    settings.WriteSetting(key.name, value);
}

void Write(SettingsAccess& settings, int slot, const SlotKey& key, std::string_view value) {
    settings.WriteSetting(SlotKeyName(slot, key), value);
}

}  // namespace mojikoro::platform::ini
