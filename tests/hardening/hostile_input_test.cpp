// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile inputs for every file and input the program reads, one table: each case builds its
// input in a fresh program directory, drives the real code (settings access, preferences,
// stored strings, word list, lookup engine, program directory, clipboard watch) and checks
// that the result is the documented fallback or a clear message, and that nothing the user
// had is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lookup/dialogs/dialog_rules.h"
#include "lookup/dict_file.h"
#include "lookup/dict_slots.h"
#include "lookup/lookup_engine.h"
#include "lookup/word_list.h"
#include "mainwin/clipboard_watch.h"
#include "mainwin/settings_file.h"
#include "mainwin/stored_strings.h"
#include "platform/atomic_file.h"
#include "platform/profile_file.h"
#include "platform/program_dir.h"
#include "platform/settings.h"
#include "tests/doubles/fake_services.h"
#include "tests/lookup/lookup_fixture.h"
#include "tests/platform/temp_dir.h"

namespace mojikoro::hardening {
namespace {

namespace fs = std::filesystem;
using lookup::LookupPhrase;
using lookup::LookupSelection;
using lookup::LookupState;

class Hostile {
  public:
    // Path and the program's own functions join directory and file name by plain concatenation, so
    // dir must end in a slash. It is built from tmp, which therefore has to be declared before it.
    Hostile() : dir(tmp.path().string() + "/") {}
    std::string Path(const std::string& name) const { return dir + name; }
    void Write(const std::string& name, const std::string& bytes) const {
        // A fatal assertion returns only from Write, not from the case that called it: the failure
        // is recorded, but the case runs on without its input file.
        ASSERT_TRUE(platform::WriteFileAtomically(Path(name), bytes));
    }
    std::string Read(const std::string& name) const {
        return platform::ReadWholeFile(Path(name)).value_or("<none>");
    }
    std::string Ini() const { return Path("MOJIKORO.INI"); }

    // Start-up's reading of MOJIKORO.INI, as the main window does it.
    mainwin::Preferences ReadAll(std::vector<std::string>* warnings = nullptr) {
        mainwin::Preferences p = mainwin::ReadPreferencesSection(settings, Ini());
        mainwin::ReadDictionariesSection(settings, Ini(), dir, lookup, p,
                                         [&](const platform::Message& m) {
                                             if (warnings)
                                                 warnings->push_back(platform::EnglishText(m));
                                         });
        return p;
    }
    // A dictionary in slot 1 (searched sorted when `sorted`), looked up with `phrase`.
    lookup::LookupResult LookUp(const std::string& dictPath, const std::string& phrase,
                                bool sorted = false) {
        lookup.DictThreshold = sorted ? 0 : 100000;
        lookup.Slot(1) = {dictPath, "", "SJIS", ""};
        LookupSelection selection;
        selection.Extdict[0] = true;
        return LookupPhrase(lookup, phrase, selection, Path("MOJIKORO.LST"));
    }

    testing::TempDir tmp;
    std::string dir;
    testing::FakeMessages messages;
    platform::SettingsAccess settings{messages.GuardReporter()};
    LookupState lookup;
};

// The standard fixes the output of mt19937 for a given seed, so the same n and seed give the same
// bytes on each run and a failing case can be repeated.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(random() & 0xFF);
    return s;
}

// Runs `body` in a child process without privileges: as root (CI), who may read and write
// anything, the child becomes the user nobody; any other user is unprivileged already, and
// the file modes the cases set hold for the files' owner too. The child's result is its exit
// status.
bool AsNobody(const std::function<bool()>& body) {
    // The child works on a copy of the test's memory. Changes it makes to h, and any EXPECT that
    // fails inside it, never reach the parent, so a body has to return its verdict as a bool.
    // Files it changes are real and can be checked afterwards.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group must be dropped first: once the user is no longer root, the process may not
        // change its group. Status 2 marks a failed drop, so the body never runs with root's
        // rights.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        // _exit skips destructors and exit handlers, so the child does not remove the scratch
        // directory that the parent still uses.
        try {
            ::_exit(body() ? 0 : 1);
        } catch (...) {
            ::_exit(3);  // never back into the test runner
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal counts as a failure too, as do the statuses 1 (body returned
    // false), 2 (privileges not dropped) and 3 (exception).
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Keys are padded to six digits so that byte order equals numeric order, as a sorted search needs;
// this holds up to 1,000,000 entries. Each line is then 26 bytes: key 7, tab 1, "value of " 9, key
// 7, line end 2. Entry i starts at offset 26 * i.
std::string SortedDictionary(int entries) {
    std::string text;
    for (int i = 0; i < entries; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "k%06d", i);
        text += std::string(key) + "\tvalue of " + key + "\r\n";
    }
    return text;
}

// One row of the table. The name becomes part of the GoogleTest test name, so it must be unique
// and hold only letters, digits and underscores.
struct HostileCase {
    const char* name;
    std::function<void(Hostile&)> run;
};

const std::vector<HostileCase>& Cases() {
    static const std::vector<HostileCase> cases = {
        // ---- MOJIKORO.INI ----
        {"BinaryIniGivesTheDefaultsAndKeepsItsBytes",
         [](Hostile& h) {
             const std::string junk = RandomBytes(64 * 1024, 1);
             h.Write("MOJIKORO.INI", junk);
             const mainwin::Preferences p = h.ReadAll();
             EXPECT_EQ(p.HeightTwips, 1920);
             EXPECT_EQ(p.WidthTwips, 6240);
             EXPECT_EQ(h.lookup.MaxHits, 50);
             h.settings.SelectSettingsSection("Preferences", h.Ini());
             EXPECT_EQ(h.settings.WriteSetting("Window height", " 1400"), 1);
             EXPECT_TRUE(h.Read("MOJIKORO.INI").starts_with(junk));
             EXPECT_EQ(h.settings.ReadSetting("Window height", ""), "1400");
         }},
        {"TenMegabyteIniIsReadAndWrittenInPlace",
         [](Hostile& h) {
             std::string text = mainwin::DefaultSettingsText() + "[Junk]\r\n";
             while (text.size() < 10 * 1024 * 1024)
                 text += "key" + std::to_string(text.size()) + "=value\r\n";
             h.Write("MOJIKORO.INI", text);
             EXPECT_EQ(h.ReadAll().HeightTwips, 1400);
             h.settings.SelectSettingsSection("Preferences", h.Ini());
             EXPECT_EQ(h.settings.WriteSetting("Window height", " 2000"), 1);
             const std::string after = h.Read("MOJIKORO.INI");
             EXPECT_EQ(after.size(), text.size() + 1);
             EXPECT_TRUE(after.ends_with(text.substr(text.find("[Junk]"))));
         }},
        {"NulBytesInIniValuesDoNotHideLaterKeys",
         [](Hostile& h) {
             static constexpr char kIni[] =
                 "[Preferences]\r\nWindow height=12\0"
                 "34\r\nWindow width=5000\r\n";
             h.Write("MOJIKORO.INI", std::string(kIni, sizeof kIni - 1));
             const mainwin::Preferences p = h.ReadAll();
             EXPECT_EQ(p.HeightTwips, 12);
             EXPECT_EQ(p.WidthTwips, 5000);
         }},
        {"OneMegabyteIniLineIsCutTo254Bytes",
         [](Hostile& h) {
             h.Write("MOJIKORO.INI", "[Dictionaries]\r\nWord list name=" +
                                         std::string(1 << 20, 'W') + "\r\nWord list=False\r\n");
             std::vector<std::string> warnings;
             const mainwin::Preferences p = h.ReadAll(&warnings);
             ASSERT_EQ(warnings.size(), 1u);
             EXPECT_EQ(warnings[0], "Could not find word list file " + std::string(254, 'W'));
             EXPECT_EQ(h.lookup.WordListName, "MOJIKORO.LST");
             EXPECT_FALSE(p.WordList);
         }},
        {"IniThatIsADirectoryGivesDefaultsAndRefusesWrites",
         [](Hostile& h) {
             fs::create_directory(h.Ini());
             EXPECT_EQ(h.ReadAll().HeightTwips, 1920);
             h.settings.SelectSettingsSection("Preferences", h.Ini());
             EXPECT_EQ(h.settings.WriteSetting("Window height", " 1"), 0);
             EXPECT_TRUE(fs::is_directory(h.Ini()));
         }},
        {"HugeNumbersInIniAreHeldInRange",
         [](Hostile& h) {
             h.Write("MOJIKORO.INI",
                     "[Preferences]\r\nWindow height=99999999999999999999\r\nWindow width=-5\r\n"
                     "[Dictionaries]\r\nMaximum hits=9999999\r\nDictionary size "
                     "threshold=99999999999\r\n");
             const mainwin::Preferences p = h.ReadAll();
             EXPECT_EQ(p.HeightTwips, 32767);
             EXPECT_EQ(p.WidthTwips, 0);
             EXPECT_EQ(h.lookup.MaxHits, 32767);
             EXPECT_EQ(lookup::ThresholdBytes(h.lookup.DictThreshold),
                       std::int64_t{2097151} * 1024);
         }},
        {"IniValueWithLineBreaksCannotAddKeys",
         [](Hostile& h) {
             ASSERT_TRUE(mainwin::WriteDefaultSettings(h.Ini()));
             mainwin::Preferences p;
             mainwin::WritePreferences(
                 h.settings, h.Ini(), p,
                 "X.LST\r\n[Preferences]\r\nAlways on top=True\nAuto lookup=True");
             EXPECT_EQ(
                 platform::ReadProfileString(h.Ini(), "Preferences", "Always on top", "", 255),
                 "False");
             EXPECT_EQ(platform::ReadProfileString(h.Ini(), "Preferences", "Auto lookup", "", 255),
                       "False");
             const std::string before = mainwin::DefaultSettingsText(),
                               after = h.Read("MOJIKORO.INI");
             // Three lines more: the keys that the default file lacks and the first save adds.
             EXPECT_EQ(std::count(after.begin(), after.end(), '\n'),
                       std::count(before.begin(), before.end(), '\n') + 3);
         }},
        {"IniKeyOrSectionWithLineBreaksIsRefused",
         [](Hostile& h) {
             ASSERT_TRUE(mainwin::WriteDefaultSettings(h.Ini()));
             h.settings.SelectSettingsSection("Preferences]\r\n[Evil", h.Ini());
             EXPECT_EQ(h.settings.WriteSetting("Window height", "1"), 0);
             h.settings.SelectSettingsSection("Preferences", h.Ini());
             EXPECT_EQ(h.settings.WriteSetting("Evil\r\nAlways on top", "True"), 0);
             EXPECT_EQ(h.Read("MOJIKORO.INI"), mainwin::DefaultSettingsText());
         }},
        {"IniWithOnlyCarriageReturnsIsOneLineAndGivesDefaults",
         [](Hostile& h) {
             h.Write("MOJIKORO.INI", "[Preferences]\rWindow height=10\rWindow width=20\r");
             const mainwin::Preferences p = h.ReadAll();
             EXPECT_EQ(p.HeightTwips, 1920);
             EXPECT_EQ(p.WidthTwips, 6240);
         }},
        // ---- MOJIKORO.STR ----
        {"StoredStringsOfAHundredThousandSeparators",
         [](Hostile& h) {
             std::string text;
             for (int i = 0; i < 100000; ++i) text += mainwin::StoredStringSeparator;
             h.Write("MOJIKORO.STR", text);
             const mainwin::LoadedStoredStrings loaded =
                 mainwin::LoadStoredStrings(h.Path("MOJIKORO.STR"));
             EXPECT_EQ(loaded.count, 9);
             EXPECT_EQ(loaded.strings, mainwin::StoredStrings{});
             EXPECT_FALSE(mainwin::StoredMenuAfterLoad(loaded).separatorVisible);
             ASSERT_TRUE(mainwin::SaveStoredStrings(h.Path("MOJIKORO.STR"), loaded.strings));
             EXPECT_EQ(h.Read("MOJIKORO.STR"), std::string(mainwin::StoredStringSeparator));
         }},
        {"StoredStringOfTenMegabytesRoundTrips",
         [](Hostile& h) {
             mainwin::StoredStrings s;
             s[1] = RandomBytes(10 * 1024 * 1024, 2);
             for (char& c : s[1]) c = c == '\x1b' ? 'e' : c;
             ASSERT_TRUE(mainwin::SaveStoredStrings(h.Path("MOJIKORO.STR"), s));
             const auto loaded = mainwin::LoadStoredStrings(h.Path("MOJIKORO.STR"));
             EXPECT_EQ(loaded.strings, s);
             // 20 bytes of the string, 19 when byte 20 would split a two-byte character.
             const std::size_t caption = mainwin::StoredMenuCaption(1, s[1]).size();
             EXPECT_GE(caption, 2u + 2 + 19 + 3);
             EXPECT_LE(caption, 2u + 2 + 20 + 3);
         }},
        {"StoredStringsFileOfGarbageLoadsNothingAndAddKeepsItsBytes",
         [](Hostile& h) {
             const std::string junk = RandomBytes(4096, 3).replace(0, 1, "x");
             h.Write("MOJIKORO.STR", junk);
             mainwin::StoredStrings s = mainwin::LoadStoredStrings(h.Path("MOJIKORO.STR")).strings;
             EXPECT_EQ(s, mainwin::StoredStrings{});
             EXPECT_EQ(
                 mainwin::AddStoredString(s, "mine", h.Path("MOJIKORO.STR"), h.messages).outcome,
                 mainwin::AddOutcome::Added);
             EXPECT_EQ(h.Read("MOJIKORO.STR"),
                       junk + std::string(mainwin::StoredStringSeparator) + "mine");
         }},
        {"StoredStringsWithNulBytesRoundTrip",
         [](Hostile& h) {
             mainwin::StoredStrings s;
             s[1] = std::string("a\0b", 3);
             s[2] = std::string(5, '\0');
             ASSERT_TRUE(mainwin::SaveStoredStrings(h.Path("MOJIKORO.STR"), s));
             EXPECT_EQ(mainwin::LoadStoredStrings(h.Path("MOJIKORO.STR")).strings, s);
         }},
        {"StoredStringsFileThatIsADirectory",
         [](Hostile& h) {
             fs::create_directory(h.Path("MOJIKORO.STR"));
             EXPECT_EQ(mainwin::LoadStoredStrings(h.Path("MOJIKORO.STR")).count, 0);
             mainwin::StoredStrings s;
             s[1] = "kept in memory";
             EXPECT_FALSE(mainwin::SaveStoredStrings(h.Path("MOJIKORO.STR"), s));
             EXPECT_EQ(
                 mainwin::AddStoredString(s, "two", h.Path("MOJIKORO.STR"), h.messages).position,
                 2);
             EXPECT_EQ(s[2], "two");
         }},
        {"TextWithThreeEscapesIsRefusedWithAMessage",
         [](Hostile& h) {
             mainwin::StoredStrings s;
             EXPECT_EQ(mainwin::AddStoredString(s,
                                                "a\x1b\x1b\x1b"
                                                "b",
                                                h.Path("MOJIKORO.STR"), h.messages)
                           .outcome,
                       mainwin::AddOutcome::Refused);
             ASSERT_EQ(h.messages.shown.size(), 1u);
             EXPECT_EQ(h.messages.shown[0].text, mainwin::kUnstorableStringMessage);
             EXPECT_FALSE(platform::FileExists(h.Path("MOJIKORO.STR")));
         }},
        // ---- word lists ----
        {"WordListOfAMillionCarriageReturns",
         [](Hostile& h) {
             h.Write("MOJIKORO.LST", std::string(1000000, '\r'));
             h.lookup.HitCount = 0;
             const auto found = lookup::SearchWordList(h.lookup, "abc", h.Path("MOJIKORO.LST"));
             EXPECT_TRUE(found.Beep);
             EXPECT_EQ(found.Text, std::string(lookup::kNoMatchesInWordList) + "\r\n");
         }},
        {"WordListWithAOneMegabyteLine",
         [](Hostile& h) {
             const std::string line = "long" + std::string(1 << 20, 'x');
             h.Write("MOJIKORO.LST", "Mojikoro Word List:\r\n" + line + "\r\nshort\r\n");
             const auto found = lookup::SearchWordList(h.lookup, "lo", h.Path("MOJIKORO.LST"));
             EXPECT_EQ(found.Text, "WL: " + line + "\r\n");
         }},
        {"WordListWithNulBytesIsSearchedByteForByte",
         [](Hostile& h) {
             h.Write("MOJIKORO.LST",
                     std::string("Mojikoro Word List:\r\na\0b one\r\na\0c two\r\n", 40));
             const auto found =
                 lookup::SearchWordList(h.lookup, std::string("a\0b", 3), h.Path("MOJIKORO.LST"));
             EXPECT_EQ(found.Text, std::string("WL: a\0b one\r\n", 13));
         }},
        {"WordListThatVanishedIsReportedAndCreatedAgainOnAdd",
         [](Hostile& h) {
             h.lookup.HitCount = 0;
             EXPECT_EQ(lookup::SearchWordList(h.lookup, "a", h.Path("MOJIKORO.LST")).Text,
                       std::string(lookup::kCannotOpenWordList) + "\r\n");
             EXPECT_EQ(lookup::AddToWordList(h.lookup, h.dir, "entry\r\nsecond line").outcome,
                       lookup::AddToWordListResult::Outcome::Added);
             EXPECT_EQ(h.Read("MOJIKORO.LST"), "Mojikoro Word List:\r\nentry\r\n");
         }},
        {"WordListNameFromIniCannotLeaveTheProgramDirectory",
         [](Hostile& h) {
             // A hand-edited name that climbs out: the list outside must be neither read nor added
             // to.
             const fs::path outside = h.tmp.path().parent_path() /
                                      ("outside-" + h.tmp.path().filename().string() + ".LST");
             ASSERT_TRUE(platform::WriteFileAtomically(outside.string(),
                                                       "Mojikoro Word List:\r\nsecret\r\n"));
             const std::string name = "../" + outside.filename().string();
             h.Write("MOJIKORO.INI", "[Dictionaries]\r\nWord list name=" + name + "\r\n");
             std::vector<std::string> warnings;
             h.ReadAll(&warnings);
             EXPECT_EQ(h.lookup.WordListName, "MOJIKORO.LST");
             EXPECT_EQ(warnings, std::vector<std::string>{"Could not find word list file " + name});
             lookup::AddToWordList(h.lookup, h.dir, "added");
             EXPECT_EQ(platform::ReadWholeFile(outside.string()),
                       "Mojikoro Word List:\r\nsecret\r\n");
             fs::remove(outside);
         }},
        {"ComboEntryOfAHugeHeaderLineIsBounded",
         [](Hostile&) {
             const auto entry = lookup::WordListComboEntry(
                 "ABCDEFGHIJKLMNOP.LST", "Mojikoro Word List:" + std::string(1 << 20, 'd'));
             ASSERT_TRUE(entry.has_value());
             EXPECT_EQ(entry->size(), 16u + 3 + 30);  // the name is never cut, the description is
         }},
        // ---- dictionaries ----
        {"DictionaryOfAMillionCarriageReturns",
         [](Hostile& h) {
             h.Write("DICT", std::string(1000000, '\r'));
             for (bool sorted : {false, true}) {
                 const auto r = h.LookUp(h.Path("DICT"), "abc", sorted);
                 EXPECT_EQ(r.HitCount, 0);
                 ASSERT_TRUE(r.Text.has_value());
                 EXPECT_NE(r.Text->find("DICT"), std::string::npos)
                     << *r.Text;  // an in-band *** line
             }
         }},
        {"DictionaryThatShrinksDuringASortedLookup",
         [](Hostile& h) {
             // Cut to a third once open: every read past the cut comes back short.
             const std::string text = SortedDictionary(20000);
             h.Write("DICT", text);
             const auto file = lookup::DictFile::Open(h.Path("DICT"));
             ASSERT_TRUE(file.has_value());
             ASSERT_EQ(::truncate(h.Path("DICT").c_str(), static_cast<off_t>(text.size() / 3)), 0);
             h.lookup.HitCount = 0;
             EXPECT_EQ(lookup::SearchSortedDictionary(h.lookup, *file, "k019999", 1, "\r\n"),
                       lookup::NoMatchesLine(1));
             EXPECT_EQ(h.lookup.HitCount, 0);
             h.lookup.HitCount = 0;
             EXPECT_EQ(lookup::SearchSortedDictionary(h.lookup, *file, "k001000", 1, "\r\n"),
                       "D1: k001000\tvalue of k001000\r\n");
             EXPECT_EQ(h.lookup.HitCount, 1);
         }},
        {"DictionaryThatVanishesDuringASortedLookup",
         [](Hostile& h) {
             h.Write("DICT", SortedDictionary(20000));
             const auto file = lookup::DictFile::Open(h.Path("DICT"));
             ASSERT_TRUE(file.has_value());
             ::unlink(h.Path("DICT").c_str());
             std::ofstream(h.Path("DICT")) << "replaced\r\n";
             // The open file is searched to the end; the replacement is seen by the next lookup.
             h.lookup.HitCount = 0;
             lookup::SearchSortedDictionary(h.lookup, *file, "k012345", 1, "\r\n");
             EXPECT_EQ(h.lookup.HitCount, 1);
             EXPECT_EQ(h.LookUp(h.Path("DICT"), "k012345", true).HitCount, 0);
         }},
        {"DictionaryGoneBeforeTheLookup",
         [](Hostile& h) {
             const auto r = h.LookUp(h.Path("GONE"), "abc");
             EXPECT_EQ(r.Text.value_or(""), lookup::CannotOpenLine(1));
         }},
        {"DictionaryThatIsAFifoDoesNotBlock",
         [](Hostile& h) {
             ASSERT_EQ(::mkfifo(h.Path("FIFO").c_str(), 0600), 0);
             EXPECT_EQ(h.LookUp(h.Path("FIFO"), "abc").Text.value_or(""),
                       lookup::CannotOpenLine(1));
         }},
        {"EveryReaderRefusesALinkToAFifoWithoutBlocking",
         [](Hostile& h) {
             const lookup::testing::FifoTrap fifo(h.Path("FIFO"));
             fs::create_symlink(h.Path("FIFO"), h.Path("LINK"));
             EXPECT_EQ(h.LookUp(h.Path("LINK"), "abc").Text.value_or(""),
                       lookup::CannotOpenLine(1));
             EXPECT_EQ(h.LookUp(h.Path("LINK"), "abc", true).Text.value_or(""),
                       lookup::CannotOpenLine(1));
             LookupSelection words;
             words.WordList = true;
             EXPECT_EQ(LookupPhrase(h.lookup, "abc", words, h.Path("LINK")).Text.value_or(""),
                       std::string(lookup::kCannotOpenWordList) + "\r\n");
             EXPECT_EQ(mainwin::ReadPreferencesSection(h.settings, h.Path("LINK")).HeightTwips,
                       1920);
             EXPECT_EQ(mainwin::LoadStoredStrings(h.Path("LINK")).count, 0);
             EXPECT_FALSE(platform::ReadWholeFile(h.Path("LINK")));
             EXPECT_FALSE(fifo.Blocked());
         }},
        {"DictionaryThatIsADirectory",
         [](Hostile& h) {
             EXPECT_EQ(h.LookUp(h.tmp.path().string(), "abc").Text.value_or(""),
                       lookup::CannotOpenLine(1));
         }},
        {"DictionaryThatCannotBeRead",
         [](Hostile& h) {
             h.Write("DICT", "abc\tdef\r\n");
             ::chmod(h.Path("DICT").c_str(), 0);
             ::chmod(h.dir.c_str(), 0755);
             EXPECT_TRUE(AsNobody([&] {
                 return h.LookUp(h.Path("DICT"), "abc").Text == lookup::CannotOpenLine(1);
             }));
         }},
        {"DictionaryPathsWithNewlinesAndNonUtf8Bytes",
         [](Hostile& h) {
             for (const std::string name :
                  {"dict\nwith\nnewlines", "dict\xff\xfe\x82", " spaced dict "}) {
                 h.Write(name, "aaa\tfirst\r\nabc\tdef\r\nabd\tghi\r\n");
                 const auto r = h.LookUp(h.Path(name), "abc");
                 EXPECT_EQ(r.HitCount, 1) << name;
             }
         }},
        {"DictionaryOfOneMegabyteLineWithoutSeparators",
         [](Hostile& h) {
             h.Write("DICT", std::string(1 << 20, 'a'));
             EXPECT_EQ(h.LookUp(h.Path("DICT"), "aaa").Text.value_or(""),
                       lookup::NoDelimitersLine(1));
         }},
        {"RegisteredDictionaryMissingAtStartUpIsReportedAndEmptied",
         [](Hostile& h) {
             ASSERT_TRUE(mainwin::WriteDefaultSettings(h.Ini()));
             ASSERT_TRUE(platform::WriteProfileString(h.Ini(), "Dictionaries", "Dictionary2 Path",
                                                      h.Path("none\nhere")));
             const auto loaded = lookup::LoadDictionarySlots(h.lookup, h.settings, h.dir);
             ASSERT_EQ(loaded.messages.size(), 1u);
             EXPECT_EQ(platform::EnglishText(loaded.messages[0]),
                       "Could not find file " + h.Path("none here") + "\r\nPlease reset the path");
             EXPECT_EQ(h.lookup.Slot(2).Path, "");
             EXPECT_FALSE(lookup::UpdateLookupMenu(h.lookup).extdict[1].visible);
         }},
        // ---- the program directory ----
        {"ReadOnlyProgramDirectoryLosesNothingAndSaysSo",
         [](Hostile& h) {
             ASSERT_TRUE(mainwin::WriteDefaultSettings(h.Ini()));
             h.Write("MOJIKORO.LST", "Mojikoro Word List:\r\nold\r\n");
             ::chmod(h.dir.c_str(), 0555);
             for (const char* f : {"MOJIKORO.INI", "MOJIKORO.LST"})
                 ::chmod(h.Path(f).c_str(), 0444);
             EXPECT_TRUE(AsNobody([&] {
                 platform::SettingsAccess s;
                 s.SelectSettingsSection("Preferences", h.Ini());
                 mainwin::StoredStrings strings;
                 const auto added = lookup::AddToWordList(h.lookup, h.dir, "new");
                 return s.WriteSetting("Window height", " 1") == 0 &&
                        s.ReadSetting("Window height", "") == "1400" &&
                        added.outcome == lookup::AddToWordListResult::Outcome::Failed &&
                        platform::EnglishText(added.message) ==
                            "Could not write word list file MOJIKORO.LST" &&
                        !platform::EnglishText(
                             mainwin::SaveStoredStrings(h.Path("MOJIKORO.STR"), strings).error)
                             .empty();
             }));
             EXPECT_EQ(h.Read("MOJIKORO.INI"), mainwin::DefaultSettingsText());
             EXPECT_EQ(h.Read("MOJIKORO.LST"), "Mojikoro Word List:\r\nold\r\n");
             ::chmod(h.dir.c_str(), 0755);
         }},
        {"ProgramDirectoryThatCannotBeCreatedGivesAMessage",
         [](Hostile& h) {
             h.Write("file", "x");
             platform::ProgramDirEnvironment env;
             const auto r = platform::ResolveProgramDir(h.Path("file/sub"), env);
             EXPECT_EQ(r.dir, "");
             EXPECT_NE(r.error.find(h.Path("file/sub")), std::string::npos) << r.error;
             const auto empty = platform::ResolveProgramDir(std::string(), env);
             EXPECT_EQ(empty.error, "The option --dir needs a directory");
         }},
        {"UnreadableProgramDirectoryGivesAMessage",
         [](Hostile& h) {
             ::chmod(h.dir.c_str(), 0);
             EXPECT_TRUE(AsNobody([&] {
                 platform::ProgramDirEnvironment env;
                 const auto r = platform::ResolveProgramDir(h.Path("sub"), env);
                 return r.dir.empty() && !r.error.empty();
             }));
             ::chmod(h.dir.c_str(), 0755);
         }},
        {"ProgramDirectoryWithNewlineAndNonUtf8Bytes",
         [](Hostile& h) {
             const std::string odd = h.Path("odd\ndir\xff");
             platform::ProgramDirEnvironment env;
             const auto r = platform::ResolveProgramDir(odd, env);
             ASSERT_EQ(r.dir, odd + "/");
             ASSERT_TRUE(mainwin::WriteDefaultSettings(r.dir + "MOJIKORO.INI"));
             EXPECT_TRUE(lookup::CreateDefaultWordList(r.dir));
             EXPECT_EQ(lookup::AddToWordList(h.lookup, r.dir, "x").outcome,
                       lookup::AddToWordListResult::Outcome::Added);
         }},
        // ---- the clipboard ----
        {"HundredMegabyteClipboardTextIsTakenButNotHandled",
         [](Hostile& h) {
             testing::FakeClipboard clipboard;
             mainwin::MainState state;
             mainwin::ClipboardWatch watch(clipboard, state);
             clipboard.Set(std::string(100u << 20, '\x82'));
             EXPECT_FALSE(watch.TakeArrival({.ignoreLarge = true}).has_value());
             EXPECT_EQ(state.LastClipText.size(), 100u << 20);
             // With Ignore large strings off it is decoded, all of it.
             watch.ForgetLastClipText();
             const auto shown = watch.TakeArrival({.ignoreLarge = false});
             ASSERT_TRUE(shown.has_value());
             EXPECT_EQ(shown->text.size(), 100u << 20);
             (void)h;
         }},
        {"ClipboardTextWithNulBytesAndBrokenEscapes",
         [](Hostile&) {
             testing::FakeClipboard clipboard;
             mainwin::MainState state;
             mainwin::ClipboardWatch watch(clipboard, state);
             static constexpr char kText[] = "\x1b$B\0\x1b\x1b(\0$B$\"(J\x8e";
             clipboard.Set(std::string(kText, sizeof kText - 1));
             const auto shown = watch.TakeArrival({.ignoreLarge = true, .addEscapes = true});
             ASSERT_TRUE(shown.has_value());
             EXPECT_FALSE(shown->text.empty());
         }},
        {"SecretClipboardTextIsNeverTaken",
         [](Hostile&) {
             testing::FakeClipboard clipboard;
             mainwin::MainState state;
             mainwin::ClipboardWatch watch(clipboard, state);
             clipboard.Set("hunter2", /*secret=*/true);
             EXPECT_FALSE(watch.TakeArrival({.ignoreLarge = true}).has_value());
             // Kept only for the same-text test, so it is not taken again; never shown.
             EXPECT_EQ(state.LastClipText, "hunter2");
         }},
        // ---- the Dictionary Path picker's sample ----
        {"EncodingSampleOfTinyAndHugeFiles",
         [](Hostile&) {
             for (std::int64_t size : {0, 1, 2, 3})
                 EXPECT_EQ(lookup::EncodingSampleRange(size, 0.99).length, 0) << size;
             const auto huge = lookup::EncodingSampleRange(std::int64_t{1} << 62, 0.999999999);
             EXPECT_EQ(huge.length, 300);
             EXPECT_LE(huge.offset, (std::int64_t{1} << 62) - 300);
             EXPECT_EQ(lookup::GuessEncodingButton(""), 3);
         }},
    };
    return cases;
}

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, GivesTheFallbackOrAMessageAndLosesNothing) {
    // A new Hostile for each row gives every case an empty directory and fresh state, so the cases
    // don't depend on their order and can run alone.
    Hostile h;
    GetParam().run(h);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileInput, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             // Uses the row's name in place of the default index, so a failure
                             // names its case and a filter can select it.
                             return info.param.name;
                         });

// Guards against rows being lost from the table, which would otherwise just make the suite smaller
// and still pass.
TEST(HostileInputTable, HasAtLeastThirtyCases) { EXPECT_GE(Cases().size(), 30u); }

}  // namespace
}  // namespace mojikoro::hardening
