#include "mainwin/settings_file.h"

#include <algorithm>

#include "lookup/word_list.h"
#include "options/option_values.h"
#include "platform/atomic_file.h"
#include "platform/basic_text.h"

namespace mojikoro::mainwin {
namespace {

constexpr std::array<std::string_view, 4> kCornerNames = {"bottom right", "top right",
                                                          "bottom left", "top left"};

std::string DictionaryKey(int n) { return "Dictionary" + std::to_string(n); }

}  // namespace

bool OnUnlessFalse(std::string_view value) { return value != "False"; }
bool OnOnlyIfTrue(std::string_view value) { return value == "True"; }
std::string_view BoolText(bool on) { return on ? "True" : "False"; }

int CornerFromName(std::string_view name) {
    const auto it = std::find(kCornerNames.begin(), kCornerNames.end(), name);
    return it == kCornerNames.end() ? 1 : static_cast<int>(it - kCornerNames.begin()) + 1;
}

std::string_view CornerName(int corner) {
    if (corner < 1 || corner > 4) return {};
    return kCornerNames[static_cast<std::size_t>(corner - 1)];
}

int TwipsFromSetting(std::string_view value) {
    return static_cast<int>(std::clamp<std::int64_t>(platform::Val(value), 0, 32767));
}

std::string DefaultSettingsText() {
    std::string text;
    const auto line = [&text](std::string_view s) {
        text += s;
        text += "\r\n";
    };
    line("[Preferences]");
    line("Window height=1400");
    line("Window width=4800");
    line("Add ESC chars=False");
    line("Always on top=False");
    line("Window position=bottom right");
    line("Auto lookup=False");
    line("AutoFEPoff=False");
    line("AutoGrow=False");
    line("Systemwide hotkey=None");
    line("");
    line("[Dictionaries]");
    line("Dictionary size threshold=200");
    line("Maximum hits=50");
    line("Word list name=MOJIKORO.LST");
    line("Word list=True");
    for (int n = 1; n <= 9; ++n) {
        const std::string key = DictionaryKey(n);
        line(key + "=False");
        line(key + " Path=");
        line(key + " Description=");
        line(key + " Encoding=");
    }
    return text;
}

bool WriteDefaultSettings(const std::string& path) {
    return platform::WriteFileAtomically(path, DefaultSettingsText()).ok;
}

Preferences ReadPreferencesSection(platform::SettingsAccess& settings, const std::string& iniPath) {
    settings.SelectSettingsSection("Preferences", iniPath);
    const std::string addEsc = settings.ReadSetting("Add ESC chars", "False");
    const std::string onTop = settings.ReadSetting("Always on top", "False");
    const std::string position = settings.ReadSetting("Window position", "bottom right");
    const std::string height = settings.ReadSetting("Window height", "1920");
    const std::string width = settings.ReadSetting("Window width", "6240");
    const std::string autoLookup = settings.ReadSetting("Auto lookup", "False");

    Preferences prefs;
    prefs.AddEscapes = OnUnlessFalse(addEsc);
    prefs.HeightTwips = TwipsFromSetting(height);
    prefs.WidthTwips = TwipsFromSetting(width);
    prefs.Corner = CornerFromName(position);
    prefs.OnTop = OnUnlessFalse(onTop);
    prefs.AutoLookup = OnOnlyIfTrue(autoLookup);
    return prefs;
}

void ReadDictionariesSection(platform::SettingsAccess& settings, const std::string& iniPath,
                             const std::string& programDir, lookup::LookupState& lookup,
                             Preferences& prefs,
                             const std::function<void(const std::string& message)>& warn) {
    settings.SelectSettingsSection("Dictionaries", iniPath);
    lookup.WordListName = settings.ReadSetting("Word list name", kDefaultWordListName);
    if (const auto message = lookup::StartupWordList(lookup, programDir)) warn(*message);
    prefs.WordList = OnOnlyIfTrue(settings.ReadSetting("Word list", "True"));
    // The Other Options dialog's limits, so a hand-edited value means the same in both.
    lookup.DictThreshold =
        options::DictThresholdFromText(settings.ReadSetting("Dictionary size threshold", "200"));
    lookup.MaxHits = options::MaxHitsFromText(settings.ReadSetting("Maximum hits", "50"));
    for (int n = 1; n <= 9; ++n) {
        prefs.Dictionaries[static_cast<std::size_t>(n - 1)] =
            OnOnlyIfTrue(settings.ReadSetting(DictionaryKey(n), "False"));
    }
}

void WritePreferences(platform::SettingsAccess& settings, const std::string& iniPath,
                      const Preferences& prefs, std::string_view wordListName) {
    settings.SelectSettingsSection("Preferences", iniPath);
    settings.WriteSetting("Window height", platform::Str(prefs.HeightTwips));
    settings.WriteSetting("Window width", platform::Str(prefs.WidthTwips));
    settings.WriteSetting("Window position", CornerName(prefs.Corner));
    settings.WriteSetting("Add ESC chars", BoolText(prefs.AddEscapes));
    settings.WriteSetting("Always on top", BoolText(prefs.OnTop));
    settings.WriteSetting("Auto lookup", BoolText(prefs.AutoLookup));

    settings.SelectSettingsSection("Dictionaries", iniPath);
    settings.WriteSetting("Word list", BoolText(prefs.WordList));
    settings.WriteSetting("Word list name", wordListName);
    for (int n = 1; n <= 9; ++n) {
        settings.WriteSetting(DictionaryKey(n),
                              BoolText(prefs.Dictionaries[static_cast<std::size_t>(n - 1)]));
    }
}

}  // namespace mojikoro::mainwin
