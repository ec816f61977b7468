// SPDX-License-Identifier: GPL-3.0-or-later
// Saves killed (SIGKILL) at random moments: a child process runs the program's own save
// routines in a loop and is killed after a random delay, hundreds of times per file. After
// every kill each file must be there and whole.
//
// MOJIKORO.INI is written one key at a time (each write replaces the file atomically), so a
// kill between two keys leaves some keys with their new values and the rest with their old:
// the check is that every key holds one of its two values and no key is lost or added.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "lookup/dialogs/dialog_rules.h"
#include "lookup/lookup_state.h"
#include "lookup/word_list.h"
#include "mainwin/settings_file.h"
#include "mainwin/stored_strings.h"
#include "platform/atomic_file.h"
#include "platform/profile_file.h"
#include "platform/settings.h"
#include "tests/doubles/fake_services.h"
#include "tests/platform/temp_dir.h"

namespace mojikoro::hardening {
namespace {

constexpr int kRounds = 200;

// Forks a child that runs `save` forever, kills it after a random delay, then runs `check`.
void KillDuringSaves(const std::function<void(long)>& save, const std::function<void(int)>& check,
                     int maxDelayMicros = 20'000) {
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delay(0, maxDelayMicros);
    int killed = 0;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (long i = 0;; ++i) save(i);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        killed += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 1 : 0;
        check(round);
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(killed, kRounds);
}

mainwin::Preferences PrefsA() {
    mainwin::Preferences p;
    p.HeightTwips = 1400;
    p.WidthTwips = 4800;
    p.Corner = 1;
    return p;
}

mainwin::Preferences PrefsB() {
    mainwin::Preferences p;
    p.HeightTwips = 3210;
    p.WidthTwips = 9870;
    p.Corner = 4;
    p.AddEscapes = p.OnTop = p.AutoLookup = true;
    p.DecodeMailHeaders = false;
    p.WatchSelection = true;
    p.WordList = false;
    p.Dictionaries.fill(true);
    return p;
}

TEST(CrashSafety, SettingsSavedAtTheEndOfTheRunKeepEveryKeyWhole) {
    testing::TempDir dir;
    const std::string ini = dir.File("MOJIKORO.INI");
    ASSERT_TRUE(mainwin::WriteDefaultSettings(ini));
    // Plus what the Other Options OK writes, and keys of the user's own the program never touches.
    ASSERT_TRUE(
        platform::WriteProfileString(ini, "Dictionaries", "Dictionary3 Path", "/srv/dict/EDICT"));
    ASSERT_TRUE(platform::WriteProfileString(ini, "Extra", "Mine", "keep me"));
    // And the keys that only a save adds, as an earlier run left them.
    ASSERT_TRUE(platform::WriteProfileString(ini, "Preferences", "Decode mail headers", "True"));
    ASSERT_TRUE(platform::WriteProfileString(ini, "Preferences", "Repair mojibake", "True"));
    ASSERT_TRUE(platform::WriteProfileString(ini, "Preferences", "Watch selection", "False"));
    const std::string wordListA = "MOJIKORO.LST", wordListB = "OTHER.LST";

    const auto save = [&](long i) {
        platform::SettingsAccess settings;
        const bool b = i % 2 == 1;
        mainwin::WritePreferences(settings, ini, b ? PrefsB() : PrefsA(),
                                  b ? wordListB : wordListA);
        settings.SelectSettingsSection("Dictionaries", ini);
        settings.WriteSetting("Maximum hits", b ? "77" : "50");
        settings.SelectSettingsSection("Preferences", ini);
        settings.WriteSetting("AutoGrow", b ? "True" : "False");
        settings.WriteSetting("Systemwide hotkey", b ? "J" : "None");
    };
    struct Key {
        const char* section;
        std::string key, a, b;
    };
    std::vector<Key> keys = {
        {"Preferences", "Window height", " 1400", " 3210"},
        {"Preferences", "Window width", " 4800", " 9870"},
        {"Preferences", "Window position", "bottom right", "top left"},
        {"Preferences", "Add ESC chars", "False", "True"},
        {"Preferences", "Always on top", "False", "True"},
        {"Preferences", "Auto lookup", "False", "True"},
        {"Preferences", "Decode mail headers", "True", "False"},
        {"Preferences", "Watch selection", "False", "True"},
        {"Preferences", "AutoGrow", "False", "True"},
        {"Preferences", "Systemwide hotkey", "None", "J"},
        {"Dictionaries", "Word list", "True", "False"},
        {"Dictionaries", "Word list name", wordListA, wordListB},
        {"Dictionaries", "Maximum hits", "50", "77"},
    };
    for (int n = 1; n <= 9; ++n)
        keys.push_back({"Dictionaries", "Dictionary" + std::to_string(n), "False", "True"});
    const std::string original = *platform::ReadWholeFile(ini);
    const auto lineCount = [](const std::string& s) {
        return std::count(s.begin(), s.end(), '\n');
    };

    KillDuringSaves(save, [&](int round) {
        const auto text = platform::ReadWholeFile(ini);
        ASSERT_TRUE(text.has_value()) << "no settings file after kill " << round;
        ASSERT_EQ(lineCount(*text), lineCount(original))
            << "lines lost or added after kill " << round;
        for (const Key& k : keys) {
            const std::string v =
                platform::GetProfileString(*text, k.section, k.key, "<missing>", 255);
            // The saves write " 1400" with its blank; the reader trims blanks around a value.
            const auto trimmed = [](const std::string& s) {
                return s.starts_with(' ') ? s.substr(1) : s;
            };
            const bool ok = v == trimmed(k.a) || v == trimmed(k.b);
            ASSERT_TRUE(ok) << k.key << " = \"" << v << "\" after kill " << round;
        }
        EXPECT_EQ(platform::GetProfileString(*text, "Dictionaries", "Dictionary3 Path", "", 255),
                  "/srv/dict/EDICT");
        EXPECT_EQ(platform::GetProfileString(*text, "Extra", "Mine", "", 255), "keep me");
    });
}

TEST(CrashSafety, StoredStringsAddedAndSavedAreOldOrNew) {
    testing::TempDir dir;
    const std::string path = dir.File("MOJIKORO.STR");
    mainwin::StoredStrings full;
    for (int n = 1; n <= mainwin::kStoredStringCount; ++n)
        full[n] = std::string(20'000, static_cast<char>('a' + n));
    ASSERT_TRUE(mainwin::SaveStoredStrings(path, full));
    const std::string savedText = mainwin::FormatStoredStrings(full);
    const std::string added = std::string(30'000, 'Z');
    // The child alternates the end-of-run save with an Add (an append of one record).
    const auto save = [&](long) {
        mainwin::SaveStoredStrings(path, full);
        mainwin::StoredStrings strings = full;
        strings[9].clear();
        testing::FakeMessages messages;
        mainwin::AddStoredString(strings, added, path, messages);
    };
    KillDuringSaves(save, [&](int round) {
        const auto text = platform::ReadWholeFile(path);
        ASSERT_TRUE(text.has_value()) << "no stored strings after kill " << round;
        const bool whole = *text == savedText ||
                           *text == savedText + std::string(mainwin::StoredStringSeparator) + added;
        ASSERT_TRUE(whole) << "partial stored strings after kill " << round << " (" << text->size()
                           << " bytes)";
        EXPECT_EQ(mainwin::LoadStoredStrings(path).count, mainwin::kStoredStringCount);
    });
}

TEST(CrashSafety, WordListAddedToIsAlwaysAWholeListOfWholeEntries) {
    testing::TempDir dir;
    const std::string programDir = dir.path().string() + "/";
    lookup::LookupState state;
    ASSERT_TRUE(lookup::CreateDefaultWordList(programDir));
    const std::string path = programDir + "MOJIKORO.LST";
    // A list of some size, so that the kill can fall inside the copy of its old bytes.
    std::string body = std::string(lookup::kWordListHeader) + "\r\n";
    for (int i = 0; i < 4000; ++i) body += "entry " + std::to_string(i) + " \x82\xa0\x82\xa2\r\n";
    ASSERT_TRUE(platform::WriteFileAtomically(path, body));
    const std::string entry = "\x8c\xea\x8b\xe5 phrase";

    const auto save = [&](long) { lookup::AddToWordList(state, programDir, entry); };
    std::size_t lastSize = body.size();
    KillDuringSaves(save, [&](int round) {
        const auto text = platform::ReadWholeFile(path);
        ASSERT_TRUE(text.has_value()) << "no word list after kill " << round;
        ASSERT_TRUE(text->starts_with(body));
        const std::string_view added = std::string_view(*text).substr(body.size());
        const std::string line = entry + "\r\n";
        ASSERT_EQ(added.size() % line.size(), 0u) << "half an entry after kill " << round;
        for (std::size_t at = 0; at < added.size(); at += line.size())
            ASSERT_EQ(added.substr(at, line.size()), line);
        EXPECT_GE(text->size(), lastSize);
        lastSize = text->size();
    });
}

TEST(CrashSafety, WordListSavedFromTheDictionariesDialogIsOldOrNew) {
    testing::TempDir dir;
    const std::string path = dir.File("MOJIKORO.LST");
    std::string boxA = std::string(lookup::kWordListHeader), boxB = boxA;
    for (int i = 0; i < 3000; ++i) {
        boxA += "\nold " + std::to_string(i);
        boxB += "\nnew entry " + std::to_string(i);
    }
    // What the dialog's save writes: the box text with CR LF line ends, replaced atomically.
    const std::string fileA = lookup::BoxTextToFileText(boxA),
                      fileB = lookup::BoxTextToFileText(boxB);
    ASSERT_TRUE(platform::WriteFileAtomically(path, fileA));
    const auto save = [&](long i) { platform::WriteFileAtomically(path, i % 2 ? fileB : fileA); };
    KillDuringSaves(save, [&](int round) {
        const auto text = platform::ReadWholeFile(path);
        ASSERT_TRUE(text.has_value()) << "no word list after kill " << round;
        ASSERT_TRUE(*text == fileA || *text == fileB) << "partial list after kill " << round;
    });
    // A kill can leave the writer's hidden temporary file behind; it never carries a name the
    // program would take for a list (the word-list combo lists "*.LST").
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (name == "MOJIKORO.LST") continue;
        EXPECT_TRUE(name.starts_with(".MOJIKORO.LST.tmp.")) << name;
    }
}

}  // namespace
}  // namespace mojikoro::hardening
