// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/settings_file.h"

#include <algorithm>

#include "lookup/word_list.h"
#include "options/option_values.h"
#include "platform/atomic_file.h"
#include "platform/basic_text.h"

namespace mojikoro::mainwin {
namespace {

namespace ini = platform::ini;
using ini::BoolText;
using ini::OnOnlyIfTrue;
using ini::OnUnlessFalse;

// A name's index is its corner number less one: "bottom left" at index 2 is corner 3. Both
// conversions rest on this order, so moving an entry would give saved names other corners.
constexpr std::array<std::string_view, 4> kCornerNames = {"bottom right", "top right",
                                                          "bottom left", "top left"};

}  // namespace

int CornerFromName(std::string_view name) {
    // The match is exact, case included, so "Top Left" counts as an unknown name and gives 1.
    const auto it = std::find(kCornerNames.begin(), kCornerNames.end(), name);
    return it == kCornerNames.end() ? 1 : static_cast<int>(it - kCornerNames.begin()) + 1;
}

std::string_view CornerName(int corner) {
    // CornerFromName turns the empty text into 1, so a corner of 0 does not survive the two
    // conversions.
    if (corner < 1 || corner > 4) return {};
    return kCornerNames[static_cast<std::size_t>(corner - 1)];
}

int TwipsFromSetting(std::string_view value) {
    // The clamp runs in 64 bits before the cast, so the narrowing to int cannot change the number:
    // "40000" gives 32767 and "-20" gives 0.
    return static_cast<int>(std::clamp<std::int64_t>(platform::Val(value), 0, 32767));
}

std::string DefaultSettingsText() {
    std::string text;
    const auto line = [&text](std::string_view name, std::string_view value) {
        text.append(name).append("=").append(value).append("\r\n");
    };
    text.append("[").append(ini::kPreferences).append("]\r\n");
    for (const ini::Key* key : ini::kPreferencesKeys) line(key->name, key->initial);
    // The leading CR LF puts an empty line between the two sections.
    text.append("\r\n[").append(ini::kDictionaries).append("]\r\n");
    for (const ini::Key* key : ini::kDictionariesKeys) line(key->name, key->initial);
    // Keys are grouped by slot: all of slot 1's keys come first, then all of slot 2's, up to the
    // last slot.
    for (int n = 1; n <= ini::kDictionarySlotCount; ++n) {
        for (const ini::SlotKey* key : ini::kSlotKeys)
            line(ini::SlotKeyName(n, *key), key->initial);
    }
    return text;
}

// Only success or failure comes back; any further detail in the write result is dropped here.
bool WriteDefaultSettings(const std::string& path) {
    return platform::WriteFileAtomically(path, DefaultSettingsText()).ok;
}

Preferences ReadPreferencesSection(platform::SettingsAccess& settings, const std::string& iniPath) {
    settings.SelectSettingsSection(ini::kPreferences, iniPath);
    const std::string addEsc = ini::Read(settings, ini::kAddEscChars);
    const std::string onTop = ini::Read(settings, ini::kAlwaysOnTop);
    const std::string position = ini::Read(settings, ini::kWindowPosition);
    const std::string height = ini::Read(settings, ini::kWindowHeight);
    const std::string width = ini::Read(settings, ini::kWindowWidth);
    const std::string autoLookup = ini::Read(settings, ini::kAutoLookup);
    const std::string mailHeaders = ini::Read(settings, ini::kDecodeMailHeaders);
    const std::string repairMojibake = ini::Read(settings, ini::kRepairMojibake);
    const std::string watchSelection = ini::Read(settings, ini::kWatchSelection);
    const std::string japaneseHelp = ini::Read(settings, ini::kJapaneseHelp);
    if (std::optional<platform::Message> problem = platform::NotAFileProblem(iniPath)) {
        platform::TellFailedSave(
            iniPath, {false, {platform::text::kSettingsNotRead, {}, {std::move(*problem)}}});
    }

    Preferences prefs;
    prefs.AddEscapes = OnUnlessFalse(addEsc);
    prefs.HeightTwips = TwipsFromSetting(height);
    prefs.WidthTwips = TwipsFromSetting(width);
    prefs.Corner = CornerFromName(position);
    prefs.OnTop = OnUnlessFalse(onTop);
    prefs.AutoLookup = OnOnlyIfTrue(autoLookup);
    prefs.DecodeMailHeaders = OnUnlessFalse(mailHeaders);
    prefs.RepairMojibake = OnUnlessFalse(repairMojibake);
    prefs.WatchSelection = OnOnlyIfTrue(watchSelection);
    if (japaneseHelp == ini::kTrue || japaneseHelp == ini::kFalse)
        prefs.JapaneseHelp = japaneseHelp == ini::kTrue;
    return prefs;
}

void ReadDictionariesSection(platform::SettingsAccess& settings, const std::string& iniPath,
                             const std::string& programDir, lookup::LookupState& lookup,
                             Preferences& prefs,
                             const std::function<void(const platform::Message& message)>& warn) {
    settings.SelectSettingsSection(ini::kDictionaries, iniPath);
    lookup.WordListName = ini::Read(settings, ini::kWordListName);
    if (const auto message = lookup::StartupWordList(lookup, programDir)) warn(*message);
    prefs.WordList = OnOnlyIfTrue(ini::Read(settings, ini::kWordList));
    // The Other Options dialog's limits, so a hand-edited value means the same in both.
    lookup.DictThreshold =
        options::DictThresholdFromText(ini::Read(settings, ini::kDictionarySizeThreshold));
    lookup.MaxHits = options::MaxHitsFromText(ini::Read(settings, ini::kMaximumHits));
    for (int n = 1; n <= ini::kDictionarySlotCount; ++n) {
        prefs.Dictionaries[static_cast<std::size_t>(n - 1)] =
            OnOnlyIfTrue(ini::Read(settings, n, ini::kSlotOn));
    }
}

namespace {

// The keys of WritePreferences in its order. With `before`, only the check marks whose values
// differ from it, and neither the size nor the word list's name.
void WritePreferenceKeys(platform::SettingsAccess& settings, const std::string& iniPath,
                         const Preferences& prefs, const Preferences* before,
                         std::string_view wordListName) {
    const auto differs = [&](auto member) {
        return before == nullptr || prefs.*member != before->*member;
    };
    const auto write = [&](auto member, const ini::Key& key) {
        if (differs(member)) ini::Write(settings, key, BoolText(prefs.*member));
    };
    settings.SelectSettingsSection(ini::kPreferences, iniPath);
    if (before == nullptr) {
        ini::Write(settings, ini::kWindowHeight, platform::Str(prefs.HeightTwips));
        ini::Write(settings, ini::kWindowWidth, platform::Str(prefs.WidthTwips));
    }
    if (differs(&Preferences::Corner))
        ini::Write(settings, ini::kWindowPosition, CornerName(prefs.Corner));
    write(&Preferences::AddEscapes, ini::kAddEscChars);
    write(&Preferences::OnTop, ini::kAlwaysOnTop);
    write(&Preferences::AutoLookup, ini::kAutoLookup);
    write(&Preferences::DecodeMailHeaders, ini::kDecodeMailHeaders);
    write(&Preferences::RepairMojibake, ini::kRepairMojibake);
    write(&Preferences::WatchSelection, ini::kWatchSelection);
    if (prefs.JapaneseHelp && differs(&Preferences::JapaneseHelp))
        ini::Write(settings, ini::kJapaneseHelp, BoolText(*prefs.JapaneseHelp));

    settings.SelectSettingsSection(ini::kDictionaries, iniPath);
    write(&Preferences::WordList, ini::kWordList);
    if (before == nullptr) ini::Write(settings, ini::kWordListName, wordListName);
    for (int n = 1; n <= ini::kDictionarySlotCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        if (before == nullptr || prefs.Dictionaries[i] != before->Dictionaries[i])
            ini::Write(settings, n, ini::kSlotOn, BoolText(prefs.Dictionaries[i]));
    }
}

}  // namespace

void WritePreferences(platform::SettingsAccess& settings, const std::string& iniPath,
                      const Preferences& prefs, std::string_view wordListName) {
    WritePreferenceKeys(settings, iniPath, prefs, nullptr, wordListName);
}

void WriteChangedCheckMarks(platform::SettingsAccess& settings, const std::string& iniPath,
                            const Preferences& before, const Preferences& now) {
    WritePreferenceKeys(settings, iniPath, now, &before, {});
}

}  // namespace mojikoro::mainwin
