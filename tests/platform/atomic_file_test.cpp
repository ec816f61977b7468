// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "tests/platform/temp_dir.h"

namespace mojikoro::platform {
namespace {

namespace fs = std::filesystem;

// Each test gets a new directory, and the file at path does not exist until the test makes it.
class AtomicFile : public ::testing::Test {
  protected:
    testing::TempDir dir;
    std::string path = dir.File("MOJIKORO.STR");

    // Files whose names begin with a dot are counted too, so a result of 1 shows that no temporary
    // file stayed behind.
    int EntriesInDir() const {
        return static_cast<int>(
            std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
    }
};

TEST_F(AtomicFile, WritesReplacesAndLeavesNoTemporaryFile) {
    // The length is given because the text holds a zero byte, at which a plain literal would end
    // after "a".
    const std::string binary("a\0\x1b\r\nb", 6);
    ASSERT_TRUE(WriteFileAtomically(path, binary));
    EXPECT_EQ(ReadWholeFile(path).value(), binary);
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(ReadWholeFile(path).value(), "new");
    ASSERT_TRUE(WriteFileAtomically(path, ""));
    EXPECT_EQ(ReadWholeFile(path).value(), "");
    EXPECT_EQ(EntriesInDir(), 1);
}

TEST_F(AtomicFile, KeepsPermissionsOfExistingFile) {
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    // 0604 is a mode that a new file would hardly get from the umask, so finding it again shows
    // that it was carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(AtomicFile, NewFileFollowsUmask) {
    const mode_t old = ::umask(027);
    // The outcome is kept and checked only after the umask is restored. A failing ASSERT leaves
    // the test at once, and the umask holds for the whole process.
    const bool ok = static_cast<bool>(WriteFileAtomically(path, "x"));
    ::umask(old);
    ASSERT_TRUE(ok);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // A new file starts from 0666, and the umask 027 takes away group write and everything for
    // others: 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Renaming a new file onto the link's own name would replace the link and leave the real file old,
// so the link has to be resolved first.
TEST_F(AtomicFile, SymbolicLinkIsFollowedAndKept) {
    const std::string real = dir.File("real.ini");
    ASSERT_TRUE(WriteFileAtomically(real, "old"));
    fs::create_symlink(real, path);
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(ReadWholeFile(real).value(), "new");
}

// A link to nothing or a loop of links: nothing is written anywhere, and the reason names
// the link.
TEST_F(AtomicFile, DanglingOrLoopingLinkWritesNothing) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link name -> target
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"dangling", {{"MOJIKORO.INI", "unmounted/MOJIKORO.INI"}}, "does not exist"},
        {"dangling via a second link", {{"MOJIKORO.INI", "b"}, {"b", "gone"}}, "does not exist"},
        {"loop of two", {{"MOJIKORO.INI", "b"}, {"b", "MOJIKORO.INI"}}, "loop"},
        {"link to itself", {{"MOJIKORO.INI", "MOJIKORO.INI"}}, "loop"},
    };
    for (const Case& c : cases) {
        testing::TempDir here;
        for (const auto& [name, target] : c.links)
            ASSERT_EQ(::symlink(target.c_str(), here.File(name).c_str()), 0);
        const auto result = WriteFileAtomically(here.File("MOJIKORO.INI"), "new");
        EXPECT_FALSE(result) << c.name;
        EXPECT_FALSE(result.told) << c.name;  // no reporter: the caller says it
        const std::string error = EnglishText(result.error);
        EXPECT_NE(error.find("symbolic link"), std::string::npos) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find("MOJIKORO.INI"), std::string::npos) << c.name;
        // Only the links, all still links.
        int entries = 0;
        for (const auto& entry : fs::directory_iterator(here.path())) {
            ++entries;
            EXPECT_TRUE(fs::is_symlink(entry.symlink_status())) << c.name << entry.path();
        }
        EXPECT_EQ(entries, static_cast<int>(c.links.size())) << c.name;
    }
}

// A file the user may not write stays as it is (same inode, same bytes), the user is told
// once, and a save after it became writable again succeeds and re-arms the telling.
TEST_F(AtomicFile, FileTheUserMayNotWriteIsLeftAloneAndToldOnce) {
    struct Case {
        const char* name;
        mode_t mode;
        bool otherOwner;
        const char* reason;
    };
    const Case cases[] = {
        {"own read-only", 0444, false, "read-only"},
        {"own, writable by group only", 0464, false, "read-only"},
        {"another user's, writable by all", 0666, true, "another user"},
    };
    for (const Case& c : cases) {
        // Only root can make a file of another user; CI runs as root.
        if (c.otherOwner && ::geteuid() != 0) continue;
        std::vector<std::string> told;
        SetRefusedSaveReporter(
            [&told](const Message& message) { told.push_back(EnglishText(message)); });
        ASSERT_TRUE(WriteFileAtomically(path, "old"));
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);

        for (int save = 0; save < 3; ++save) {
            const auto result =
                save == 1 ? AppendToFile(path, "more") : WriteFileAtomically(path, "new");
            EXPECT_FALSE(result) << c.name;
            EXPECT_TRUE(result.told) << c.name;
        }
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
        EXPECT_EQ(ReadWholeFile(path).value(), "old") << c.name;
        ASSERT_EQ(told.size(), 1u) << c.name;
        EXPECT_NE(told[0].find(path), std::string::npos) << c.name;
        EXPECT_NE(told[0].find(c.reason), std::string::npos) << c.name << ": " << told[0];
        EXPECT_EQ(EntriesInDir(), 1) << c.name;

        // Made writable again: the next save goes through, and a later refusal is told anew.
        ASSERT_EQ(::chown(path.c_str(), ::geteuid(), ::getegid()), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        EXPECT_TRUE(WriteFileAtomically(path, "new")) << c.name;
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        EXPECT_FALSE(WriteFileAtomically(path, "newer")) << c.name;
        EXPECT_EQ(told.size(), 2u) << c.name;
        SetRefusedSaveReporter({});
        fs::remove(path);
    }
}

// A refusal's reason is a message of its own, its file name in the file system's bytes;
// ForDisplay gives it in the message box's Shift_JIS.
TEST_F(AtomicFile, ARefusalOfAUtf8NamedFileIsToldWithItsReasonForDisplay) {
    const std::string named = dir.File("\xE8\xBE\x9E\xE6\x9B\xB8.INI");  // 辞書.INI
    std::vector<Message> told;
    SetRefusedSaveReporter([&told](const Message& message) { told.push_back(message); });
    ASSERT_TRUE(WriteFileAtomically(named, "old"));
    ASSERT_EQ(::chmod(named.c_str(), 0444), 0);
    EXPECT_FALSE(WriteFileAtomically(named, "new"));
    SetRefusedSaveReporter({});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].format, text::kSaveRefused);
    ASSERT_EQ(told[0].reasons.size(), 1u);
    EXPECT_EQ(told[0].reasons[0].format, text::kReadOnlyFile);
    EXPECT_EQ(EnglishText(told[0]),
              named +
                  " is read-only, so it was left as it is; the changes are kept until the "
                  "program can save them.");
    const Message shown = ForDisplay(told[0]);
    EXPECT_EQ(shown.reasons[0].args, std::vector<std::string>{dir.File("\x8E\xAB\x8F\x91.INI")});
}

TEST_F(AtomicFile, FailuresSayWhatAndKeepOldContent) {
    auto missingDir = WriteFileAtomically(dir.File("no/such/dir/file"), "x");
    EXPECT_FALSE(missingDir);
    EXPECT_NE(EnglishText(missingDir.error).find("no/such/dir"), std::string::npos);

    fs::create_directory(path);
    auto onDirectory = WriteFileAtomically(path, "x");
    EXPECT_FALSE(onDirectory);
    EXPECT_FALSE(EnglishText(onDirectory.error).empty());
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(AtomicFile, AppendCreatesThenAdds) {
    ASSERT_TRUE(AppendToFile(path, "one"));
    // The given length keeps the leading zero byte, so the added part is 4 bytes and the whole
    // file 7.
    ASSERT_TRUE(AppendToFile(path, std::string("\0two", 4)));
    EXPECT_EQ(ReadWholeFile(path).value(), std::string("one\0two", 7));
    EXPECT_EQ(EntriesInDir(), 1);
}

TEST_F(AtomicFile, ReadOfMissingOrDirectoryGivesNothing) {
    EXPECT_FALSE(ReadWholeFile(path).has_value());
    EXPECT_FALSE(FileExists(path));
    fs::create_directory(path);
    EXPECT_FALSE(ReadWholeFile(path).has_value());
    EXPECT_FALSE(AppendToFile(path, "x"));
}

TEST(TemporaryFileName, TheWritersOwnPatternOnly) {
    // The parts are a dot, the target's name, ".tmp.", the process id and a counter. The process
    // id is what later tells a leftover from a save still running.
    EXPECT_EQ(TemporaryFileName("MOJIKORO.INI", 4242, 7), ".MOJIKORO.INI.tmp.4242.7");
    EXPECT_TRUE(IsTemporaryFileName(TemporaryFileName("MY WORDS.LST", 1, 0)));
    // The target's own name may contain ".tmp.", so the numbers have to be read from the end.
    EXPECT_TRUE(IsTemporaryFileName(TemporaryFileName("a.tmp.b", 99, 12)));
    // Among the refused names are an empty target name, a missing or empty number, process id 0, a
    // negative one and one of ten digits.
    for (const char* other : {"MOJIKORO.INI", ".MOJIKORO.INI", "MOJIKORO.INI.tmp.1.2", ".tmp.1.2",
                              ".x.tmp.1", ".x.tmp.a.1", ".x.tmp.1.b", ".x.tmp..1", ".x.tmp.1.",
                              ".x.tmp.0.1", ".x.tmp.1234567890.1", ".x.tmp.-1.2"}) {
        EXPECT_FALSE(IsTemporaryFileName(other)) << other;
    }
}

// What a killed save left is removed; what a live process may still be writing, anything
// that is not a plain file of the pattern, and every other file stay.
TEST_F(AtomicFile, LeftoverTemporariesOfEndedSavesAreRemoved) {
    // The child ends at once and the wait below collects it, which gives the id of a process that
    // no longer exists. Uncollected, it would linger as a zombie and still count as present. _exit
    // keeps the child from running the test program's own exit work.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string stale = dir.File(TemporaryFileName("MOJIKORO.INI", gone, 0));
    const std::string stale2 = dir.File(TemporaryFileName("WORDS.LST", gone, 3));
    // This carries the id of the running test, so it must be taken for a save in progress.
    const std::string live = dir.File(TemporaryFileName("MOJIKORO.STR", ::getpid(), 0));
    const std::string linked = dir.File(TemporaryFileName("LINK.LST", gone, 1));
    const std::string folder = dir.File(TemporaryFileName("DIR.LST", gone, 2));
    const std::string settings = dir.File("MOJIKORO.INI");
    for (const std::string& f : {stale, stale2, live, settings})
        ASSERT_TRUE(WriteFileAtomically(f, "x"));
    // The link's name fits the pattern but its target is the settings file. Neither may be
    // touched, which the reading of the settings below confirms.
    ASSERT_EQ(::symlink(settings.c_str(), linked.c_str()), 0);
    ASSERT_TRUE(fs::create_directory(folder));

    // The count covers the two stale plain files and nothing else.
    EXPECT_EQ(RemoveLeftoverTemporaries(dir.path()), 2);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(stale2));
    for (const std::string& f : {live, linked, folder, settings})
        EXPECT_TRUE(fs::exists(fs::symlink_status(f))) << f;
    EXPECT_EQ(ReadWholeFile(settings).value(), "x");
    // A directory that does not exist is no error; there is simply nothing to remove.
    EXPECT_EQ(RemoveLeftoverTemporaries(dir.File("missing")), 0);
}

}  // namespace
}  // namespace mojikoro::platform
