// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings.h"

#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "platform/basic_text.h"
#include "platform/settings_schema.h"
#include "tests/platform/temp_dir.h"

namespace mojikoro::platform {
namespace {

// The order of the members matters: path is made from dir, and the callback in settings writes to
// guards.
class Settings : public ::testing::Test {
  protected:
    testing::TempDir dir;
    std::string path = dir.File("MOJIKORO.INI");
    std::vector<std::pair<std::string, std::string>> guards;
    SettingsAccess settings{[this](std::string_view text, std::string_view title) {
        guards.emplace_back(std::string(text), std::string(title));
    }};
};

TEST_F(Settings, ReadAndWriteBeforeSelectionReportGuardAndDoNothing) {
    ASSERT_TRUE(WriteFileAtomically(path, "[Preferences]\r\nAuto lookup=True\r\n"));
    // Without a selection even the caller's default is not returned: the answer is empty, not
    // "False".
    EXPECT_EQ(settings.ReadSetting("Auto lookup", "False"), "");
    EXPECT_EQ(settings.WriteSetting("Auto lookup", "False"), 0);
    // One message for the read and one for the write.
    ASSERT_EQ(guards.size(), 2u);
    for (const auto& [text, title] : guards) {
        EXPECT_EQ(text, "[Section] and FileName Not Registered in Private.Ini!");
        EXPECT_EQ(title, "IniFile Logic Error");
    }
    EXPECT_EQ(ReadWholeFile(path).value(), "[Preferences]\r\nAuto lookup=True\r\n");
}

TEST_F(Settings, SelectionTrimsAndLastSelectionCounts) {
    ASSERT_TRUE(
        WriteFileAtomically(path, "[Preferences]\r\nk=pref\r\n[Dictionaries]\r\nk=dict\r\n"));
    settings.SelectSettingsSection("  Preferences ", " " + path + "  ");
    EXPECT_EQ(settings.SelectedFile(), path);
    EXPECT_EQ(settings.ReadSetting("k", ""), "pref");
    settings.SelectSettingsSection("Dictionaries", path);
    EXPECT_EQ(settings.ReadSetting("k", ""), "dict");
    EXPECT_TRUE(guards.empty());
}

TEST_F(Settings, MissingKeyDefaultEmptyValueEmptyLongValueCut) {
    const std::string longValue(300, 'x');
    ASSERT_TRUE(
        WriteFileAtomically(path, "[Preferences]\r\nWindow height=\r\nLong=" + longValue + "\r\n"));
    settings.SelectSettingsSection("Preferences", path);
    EXPECT_EQ(settings.ReadSetting("Window width", "6240"), "6240");
    EXPECT_EQ(settings.ReadSetting("Window height", "1920"), "");
    // An empty value therefore counts as 0, not as the default 1920.
    EXPECT_EQ(Val(settings.ReadSetting("Window height", "1920")), 0);
    // Of the 300 characters on file the first 254 come back.
    EXPECT_EQ(settings.ReadSetting("Long", ""), longValue.substr(0, 254));
}

TEST_F(Settings, NumberWithLeadingBlankRoundTrips) {
    settings.SelectSettingsSection("Preferences", path);
    // Str puts a blank before a positive number, so 1400 is stored as " 1400", and Val skips that
    // blank on the way back. The file does not exist yet; the write creates it.
    ASSERT_NE(settings.WriteSetting("Window height", Str(1400)), 0);
    EXPECT_EQ(ReadWholeFile(path).value(), "[Preferences]\r\nWindow height= 1400\r\n");
    EXPECT_EQ(Val(settings.ReadSetting("Window height", "1920")), 1400);
}

TEST_F(Settings, WriteFailureGivesZero) {
    // A directory in the file's place makes the write fail whatever rights the user has.
    std::filesystem::create_directory(path);
    settings.SelectSettingsSection("Preferences", path);
    EXPECT_EQ(settings.WriteSetting("k", "v"), 0);
    EXPECT_EQ(settings.WriteSetting("bad\nkey", "v"), 0);
}

TEST(SlotKeyNameTest, DigitWithoutBlank) {
    EXPECT_EQ(ini::SlotKeyName(1, ini::kSlotPath), "Dictionary1 Path");
    EXPECT_EQ(ini::SlotKeyName(9, ini::kSlotOn), "Dictionary9");
}

}  // namespace
}  // namespace mojikoro::platform
