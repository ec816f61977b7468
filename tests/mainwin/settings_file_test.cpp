// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's keys in MOJIKORO.INI: the default file, the read rules, the writes.

#include "mainwin/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "lookup/word_list.h"
#include "mainwin/stored_strings.h"
#include "platform/atomic_file.h"

namespace mojikoro::mainwin {
namespace {

using platform::ini::OnOnlyIfTrue;
using platform::ini::OnUnlessFalse;

// Compares the whole text, so key order, the CR LF ends and the blank line between the sections
// all count.
TEST(DefaultSettings, IsExactlyTheDefaultText) {
    std::string expected =
        "[Preferences]\r\nWindow height=1400\r\nWindow width=4800\r\nAdd ESC chars=False\r\n"
        "Always on top=False\r\nWindow position=bottom right\r\nAuto lookup=False\r\n"
        "AutoFEPoff=False\r\nAutoGrow=False\r\nSystemwide hotkey=None\r\n\r\n"
        "[Dictionaries]\r\nDictionary size threshold=200\r\nMaximum hits=50\r\n"
        "Word list name=MOJIKORO.LST\r\nWord list=True\r\n";
    // The counter is a char, so adding it to the string appends the digit itself, giving
    // Dictionary1 to Dictionary9.
    for (char n = '1'; n <= '9'; ++n) {
        const std::string d = std::string("Dictionary") + n;
        expected +=
            d + "=False\r\n" + d + " Path=\r\n" + d + " Description=\r\n" + d + " Encoding=\r\n";
    }
    EXPECT_EQ(DefaultSettingsText(), expected);
}

// The two boolean rules differ in what they do with text they do not know: one takes it as on, the
// other as off. Both match the capitalised word exactly.
TEST(SettingsRules, BooleansCornersAndSizes) {
    EXPECT_TRUE(OnUnlessFalse("false"));  // lower case counts as on
    EXPECT_TRUE(OnUnlessFalse(""));
    EXPECT_FALSE(OnUnlessFalse("False"));
    EXPECT_FALSE(OnOnlyIfTrue("true"));
    EXPECT_FALSE(OnOnlyIfTrue("TRUE"));
    EXPECT_TRUE(OnOnlyIfTrue("True"));

    const std::vector<std::pair<std::string, int>> corners = {
        {"bottom right", 1}, {"top right", 2}, {"bottom left", 3}, {"top left", 4},
        {"Top Left", 1},     {"", 1},          {"middle", 1}};
    // Names match in exact case, and whatever is not recognised, the empty name included, means
    // corner 1.
    for (const auto& [name, corner] : corners) EXPECT_EQ(CornerFromName(name), corner) << name;
    EXPECT_EQ(CornerName(3), "bottom left");
    EXPECT_EQ(CornerName(0), "");

    // Leading blanks are skipped and reading stops at the first character that is not part of a
    // whole number, so "12.7" gives 12. The result is then held between 0 and 32767.
    const std::vector<std::pair<std::string, int>> sizes = {
        {" 1400", 1400}, {"1920", 1920},      {"", 0},     {"abc", 0},
        {"-50", 0},      {"99999999", 32767}, {"12.7", 12}};
    for (const auto& [text, twips] : sizes) EXPECT_EQ(TwipsFromSetting(text), twips) << text;
}

class SettingsFileTest : public ::testing::Test {
  protected:
    std::string Dir() const { return dir.path().toStdString() + "/"; }
    std::string Ini() const { return Dir() + "MOJIKORO.INI"; }
    void WriteIni(const std::string& text) {
        ASSERT_TRUE(platform::WriteFileAtomically(Ini(), text));
    }
    QTemporaryDir dir;
    platform::SettingsAccess settings;
    lookup::LookupState lookup;
    std::vector<std::string> warnings;
    std::function<void(const platform::Message&)> warn = [this](const platform::Message& m) {
        warnings.push_back(platform::EnglishText(m));
    };
};

TEST_F(SettingsFileTest, MissingKeysTakeTheReadDefaultsAndEmptySizesGiveZero) {
    WriteIni("[Preferences]\r\nWindow width=\r\nAdd ESC chars=false\r\n");
    Preferences prefs = ReadPreferencesSection(settings, Ini());
    // An absent height reads as 1920, although the default file writes 1400. A key that is present
    // but empty, like the width here, gives 0 instead of the default.
    EXPECT_EQ(prefs.HeightTwips, 1920);
    EXPECT_EQ(prefs.WidthTwips, 0);
    // Lower-case "false" counts as on for this key.
    EXPECT_TRUE(prefs.AddEscapes);
    EXPECT_FALSE(prefs.OnTop);
    EXPECT_EQ(prefs.Corner, 1);
    EXPECT_FALSE(prefs.AutoLookup);
    EXPECT_TRUE(prefs.DecodeMailHeaders);  // not in the default file either: on
}

TEST_F(SettingsFileTest, DecodeMailHeadersIsOnUnlessFalse) {
    for (const auto& [value, on] : std::vector<std::pair<std::string, bool>>{
             {"False", false}, {"True", true}, {"false", true}, {"", true}}) {
        // The file is replaced on each pass while the settings object stays the same, so a read
        // has to see the new contents and not those of the pass before.
        WriteIni("[Preferences]\r\nDecode mail headers=" + value + "\r\n");
        EXPECT_EQ(ReadPreferencesSection(settings, Ini()).DecodeMailHeaders, on) << value;
    }
}

TEST_F(SettingsFileTest, MissingWordListFallsBackWithAMessage) {
    WriteIni(
        "[Dictionaries]\r\nWord list name=OTHER.LST\r\nDictionary3=True\r\nMaximum hits=99999\r\n"
        "Dictionary size threshold=5000000\r\n");
    Preferences prefs;
    // The folder holds nothing but the INI file, so OTHER.LST cannot be found. The name falls back
    // to MOJIKORO.LST, and the one warning names the file that was asked for.
    ReadDictionariesSection(settings, Ini(), Dir(), lookup, prefs, warn);
    EXPECT_EQ(warnings, std::vector<std::string>{"Could not find word list file OTHER.LST"});
    EXPECT_EQ(lookup.WordListName, "MOJIKORO.LST");
    EXPECT_TRUE(prefs.WordList);  // default "True"
    // The array counts from 0 and the keys from 1, so Dictionary3 is element 2.
    EXPECT_TRUE(prefs.Dictionaries[2]);
    EXPECT_FALSE(prefs.Dictionaries[0]);
    // Hand-edited values beyond what the lookup's integers hold are held at their limits.
    EXPECT_EQ(lookup.MaxHits, 32767);
    EXPECT_EQ(lookup.DictThreshold, 2097151);
}

TEST_F(SettingsFileTest, HandEditedThresholdAndHitLimitTakeTheOptionsDialogsLimits) {
    struct LimitCase {
        const char* threshold;
        const char* maxHits;
        std::int32_t dictThreshold;
        std::int16_t hits;
    };
    // The threshold is held to 0..2097151 and the hit limit to 0..32767. The rows step over the
    // upper limits by one (2097152 gives 2097151), go far beyond what 32 bits hold, and try text
    // with no number, which gives 0, or with a tail, where "12kb" gives 12.
    const std::vector<LimitCase> cases = {
        {"200", "50", 200, 50},
        {" 1000", " 7", 1000, 7},
        {"-5", "-1", 0, 0},  // negatives would search every file sorted / find nothing
        {"-9999999", "-99999", 0, 0},
        {"2097151", "32767", 2097151, 32767},
        {"2097152", "32768", 2097151, 32767},
        {"99999999999", "99999999999", 2097151, 32767},
        {"abc", "", 0, 0},
        {"12kb", "3.9", 12, 3},
    };
    for (const LimitCase& c : cases) {
        // Adds the two input strings to a failure message, since all rows share the same lines
        // below.
        SCOPED_TRACE(std::string(c.threshold) + " / " + c.maxHits);
        WriteIni(std::string("[Dictionaries]\r\nDictionary size threshold=") + c.threshold +
                 "\r\nMaximum hits=" + c.maxHits + "\r\n");
        Preferences prefs;
        // The lookup state is carried from row to row, so a read has to overwrite both numbers:
        // the "abc" row must give 0 and not keep the 2097151 left by the row before it.
        ReadDictionariesSection(settings, Ini(), Dir(), lookup, prefs, warn);
        EXPECT_EQ(lookup.DictThreshold, c.dictThreshold);
        EXPECT_EQ(lookup.MaxHits, c.hits);
    }
}

TEST_F(SettingsFileTest, ExistingWordListIsKept) {
    // The list has to be there before the section is read, because the read checks for the file
    // and replaces the name if it is missing.
    ASSERT_TRUE(platform::WriteFileAtomically(Dir() + "OTHER.LST", "Mojikoro Word List:\r\n"));
    WriteIni("[Dictionaries]\r\nWord list name=OTHER.LST\r\nWord list=true\r\n");
    Preferences prefs;
    ReadDictionariesSection(settings, Ini(), Dir(), lookup, prefs, warn);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(lookup.WordListName, "OTHER.LST");
    // Off, because this key needs exactly "True" and the file says "true".
    EXPECT_FALSE(prefs.WordList);
}

// Every way the program saves meets a read-only file the same way: the file keeps its bytes,
// the user is told once per file, and a default file is never made through a dangling link.
TEST_F(SettingsFileTest, EverySaveLeavesAReadOnlyFileAloneAndTellsOncePerFile) {
    std::vector<std::string> told;
    platform::SetRefusedSaveReporter(
        [&told](const platform::Message& m) { told.push_back(platform::EnglishText(m)); });
    const std::string str = Dir() + std::string(kStoredStringsFileName);
    const std::string list = Dir() + lookup.WordListName;
    ASSERT_TRUE(WriteDefaultSettings(Ini()));
    StoredStrings strings;
    strings[1] = "kept";
    ASSERT_TRUE(SaveStoredStrings(str, strings));
    ASSERT_TRUE(lookup::CreateDefaultWordList(Dir()));
    const std::vector<std::string> files = {Ini(), str, list};
    std::vector<std::string> before;
    for (const std::string& f : files) {
        before.push_back(platform::ReadWholeFile(f).value());
        ASSERT_EQ(::chmod(f.c_str(), 0444), 0);
    }

    Preferences prefs;
    prefs.HeightTwips = 2000;
    strings[2] = "new";
    for (int save = 0; save < 2; ++save) {
        WritePreferences(settings, Ini(), prefs, "MOJIKORO.LST");
        EXPECT_FALSE(SaveStoredStrings(str, strings));
        EXPECT_EQ(lookup::AddToWordList(lookup, Dir(), "word").outcome,
                  lookup::AddToWordListResult::Outcome::Nothing);
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(platform::ReadWholeFile(files[i]).value(), before[i]) << files[i];
    ASSERT_EQ(told.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_NE(told[i].find(files[i]), std::string::npos) << told[i];

    // First start with the settings file's link pointing into a folder not mounted.
    const std::string elsewhere = Dir() + "OTHER.INI";
    ASSERT_EQ(::symlink((Dir() + "unmounted/MOJIKORO.INI").c_str(), elsewhere.c_str()), 0);
    EXPECT_FALSE(WriteDefaultSettings(elsewhere));
    EXPECT_FALSE(platform::FileExists(Dir() + "unmounted"));
    ASSERT_EQ(told.size(), files.size() + 1);
    EXPECT_NE(told.back().find("does not exist"), std::string::npos) << told.back();
    platform::SetRefusedSaveReporter({});
}

// A folder, FIFO or device in the settings file's place drops every setting of the session:
// the user is told once, at the read, naming what is there, and no later save tells again.
TEST_F(SettingsFileTest, ASettingsFileThatIsNoFileIsToldOnce) {
    struct Case {
        const char* kind;
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const std::vector<Case> cases = {
        {"a folder", "FOLDER.INI",
         [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }},
        {"a FIFO", "FIFO.INI",
         [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a device", "DEVICE.INI",
         [](const std::string& p) { ASSERT_EQ(::symlink("/dev/null", p.c_str()), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<std::string> told;
        platform::SetRefusedSaveReporter(
            [&told](const platform::Message& m) { told.push_back(platform::EnglishText(m)); });
        const std::string ini = Dir() + c.name;
        c.make(ini);
        const Preferences prefs = ReadPreferencesSection(settings, ini);
        EXPECT_EQ(prefs.Corner, 1);  // the defaults
        Preferences changed = prefs;
        changed.AddEscapes = !prefs.AddEscapes;
        WriteChangedCheckMarks(settings, ini, prefs, changed);
        WritePreferences(settings, ini, changed, "MOJIKORO.LST");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(ini + " is " + c.kind + ", not a file"), std::string::npos)
            << told[0];
        EXPECT_TRUE(platform::NotAFileProblem(ini).has_value());  // left as it was
        platform::SetRefusedSaveReporter({});
    }
}

// Each check mark is written alone when it changes; the size waits for the final save.
TEST_F(SettingsFileTest, ChangedCheckMarksAreWrittenAndNothingElse) {
    ASSERT_TRUE(WriteDefaultSettings(Ini()));
    const Preferences before = ReadPreferencesSection(settings, Ini());
    Preferences now = before;
    now.HeightTwips = 3000;
    now.Corner = 3;
    now.AutoLookup = true;
    now.Dictionaries[4] = true;
    WriteChangedCheckMarks(settings, Ini(), before, now);
    std::string expected = DefaultSettingsText();
    for (const auto& [from, to] :
         {std::pair{"Window position=bottom right", "Window position=bottom left"},
          std::pair{"Auto lookup=False", "Auto lookup=True"},
          std::pair{"Dictionary5=False", "Dictionary5=True"}}) {
        expected.replace(expected.find(from), std::string_view(from).size(), to);
    }
    EXPECT_EQ(platform::ReadWholeFile(Ini()).value(), expected);
}

TEST_F(SettingsFileTest, WritesReplaceTheLinesInPlaceWithLeadingBlanks) {
    ASSERT_TRUE(WriteDefaultSettings(Ini()));
    Preferences prefs;
    prefs.HeightTwips = 1500;
    prefs.WidthTwips = 4800;
    prefs.Corner = 0;
    prefs.AutoLookup = true;
    prefs.DecodeMailHeaders = false;
    prefs.WatchSelection = true;
    prefs.Dictionaries[8] = true;
    WritePreferences(settings, Ini(), prefs, "MINE.LST");
    std::string expected = DefaultSettingsText();
    const auto replace = [&expected](const std::string& from, const std::string& to) {
        const auto at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("Window height=1400\r\n", "Window height= 1500\r\n");
    replace("Window width=4800\r\n", "Window width= 4800\r\n");
    replace("Window position=bottom right\r\n", "Window position=\r\n");
    replace("Auto lookup=False\r\n", "Auto lookup=True\r\n");
    // The keys the default file lacks go at the end of their section, in the order written.
    replace("Systemwide hotkey=None\r\n",
            "Systemwide hotkey=None\r\nDecode mail headers=False\r\nRepair mojibake=True\r\n"
            "Watch selection=True\r\n");
    replace("Word list name=MOJIKORO.LST\r\n", "Word list name=MINE.LST\r\n");
    replace("Dictionary9=False\r\n", "Dictionary9=True\r\n");
    EXPECT_EQ(platform::ReadWholeFile(Ini()).value_or(""), expected);
    // And they read back as written.
    const Preferences back = ReadPreferencesSection(settings, Ini());
    EXPECT_EQ(back.HeightTwips, 1500);
    EXPECT_EQ(back.WidthTwips, 4800);
    EXPECT_FALSE(back.DecodeMailHeaders);
}

}  // namespace
}  // namespace mojikoro::mainwin
