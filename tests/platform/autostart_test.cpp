// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/autostart.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/atomic_file.h"
#include "tests/platform/temp_dir.h"

namespace mojikoro::platform {
namespace {

namespace fs = std::filesystem;

TEST(Autostart, EntryPathFollowsTheConfigDirectory) {
    const ProgramDirEnvironment xdg{"", "/x/config", "/home/u", {}};
    EXPECT_EQ(AutostartEntryPath(xdg), "/x/config/autostart/mojikoro.desktop");
    const ProgramDirEnvironment relative{"", "config", "/home/u", {}};
    EXPECT_EQ(AutostartEntryPath(relative), "/home/u/.config/autostart/mojikoro.desktop");
    const ProgramDirEnvironment homeless{"", std::nullopt, std::nullopt, {}};
    EXPECT_EQ(AutostartEntryPath(homeless), "");
    EXPECT_FALSE(SetAutostart("", true, "x"));
}

TEST(Autostart, ExecArgumentsAreQuotedAndEscapedAsADesktopEntryNeeds) {
    const struct {
        const char* argument;
        const char* exec;
    } cases[] = {
        {"/usr/bin/mojikoro", "/usr/bin/mojikoro"},
        {"/home/u/.config/mojikoro/", "/home/u/.config/mojikoro/"},
        {"/home/u/My Files/", R"("/home/u/My Files/")"},
        {"/a\"b", R"("/a\\"b")"},
        {"/a$b`c", R"("/a\\$b\\`c")"},
        {"/a\\b", R"("/a\\\\b")"},  // four: the quoting rule, then the string escape
        {"/100%", "/100%%"},
        {"", R"("")"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExecArgument(c.argument), c.exec) << c.argument;
}

TEST(Autostart, EntryStartsTheProgramWithItsDirectory) {
    const std::string entry =
        AutostartEntry("/opt/moji koro/mojikoro", "/home/u/.config/mojikoro/");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=\"/opt/moji koro/mojikoro\" --dir /home/u/.config/mojikoro/\n"),
              std::string::npos)
        << entry;
    EXPECT_NE(entry.find("\nIcon=mojikoro\n"), std::string::npos);
}

TEST(Autostart, CheckingWritesTheEntryAndUncheckingRemovesIt) {
    testing::TempDir root;
    const std::string path = root.File("config/autostart/mojikoro.desktop");
    EXPECT_FALSE(AutostartEnabled(path));
    const std::string entry = AutostartEntry("/usr/bin/mojikoro", "/d/");

    ASSERT_TRUE(SetAutostart(path, true, entry));  // the autostart directory is made
    EXPECT_EQ(ReadWholeFile(path), entry);
    EXPECT_TRUE(AutostartEnabled(path));
    ASSERT_TRUE(SetAutostart(path, true, entry));  // again: replaced, still one file
    EXPECT_EQ(ReadWholeFile(path), entry);
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()),
                            fs::directory_iterator()),
              1);

    ASSERT_TRUE(SetAutostart(path, false, entry));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(AutostartEnabled(path));
    EXPECT_TRUE(SetAutostart(path, false, entry));  // nothing to remove is no failure
}

TEST(Autostart, AnEntrySwitchedOffByTheDesktopIsNotEnabled) {
    testing::TempDir root;
    const std::string path = root.File("mojikoro.desktop");
    ASSERT_TRUE(WriteFileAtomically(path, "[Desktop Entry]\r\nExec=mojikoro\r\nHidden=true\r\n"));
    EXPECT_FALSE(AutostartEnabled(path));
}

TEST(Autostart, AFailureSaysWhatCouldNotBeDone) {
    // A file where the config directory should be: no user, root included, can go on.
    testing::TempDir root;
    ASSERT_TRUE(WriteFileAtomically(root.File("config"), "not a directory"));
    const FileWriteResult result =
        SetAutostart(root.File("config/autostart/mojikoro.desktop"), true, "[Desktop Entry]\n");
    EXPECT_FALSE(result);
    const std::string error = EnglishText(result.error);
    EXPECT_NE(error.find("config/autostart"), std::string::npos) << error;
}

}  // namespace
}  // namespace mojikoro::platform
