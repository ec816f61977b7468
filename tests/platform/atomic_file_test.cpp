#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/platform/temp_dir.h"

namespace mojikoro::platform {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
  protected:
    testing::TempDir dir;
    std::string path = dir.File("MOJIKORO.STR");

    int EntriesInDir() const {
        return static_cast<int>(
            std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
    }
};

TEST_F(AtomicFile, WritesReplacesAndLeavesNoTemporaryFile) {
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
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(AtomicFile, NewFileFollowsUmask) {
    const mode_t old = ::umask(027);
    const bool ok = static_cast<bool>(WriteFileAtomically(path, "x"));
    ::umask(old);
    ASSERT_TRUE(ok);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(AtomicFile, SymbolicLinkIsFollowedAndKept) {
    const std::string real = dir.File("real.ini");
    ASSERT_TRUE(WriteFileAtomically(real, "old"));
    fs::create_symlink(real, path);
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(ReadWholeFile(real).value(), "new");
}

TEST_F(AtomicFile, FailuresSayWhatAndKeepOldContent) {
    auto missingDir = WriteFileAtomically(dir.File("no/such/dir/file"), "x");
    EXPECT_FALSE(missingDir);
    EXPECT_NE(missingDir.error.find("no/such/dir"), std::string::npos);

    fs::create_directory(path);
    auto onDirectory = WriteFileAtomically(path, "x");
    EXPECT_FALSE(onDirectory);
    EXPECT_FALSE(onDirectory.error.empty());
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(AtomicFile, AppendCreatesThenAdds) {
    ASSERT_TRUE(AppendToFile(path, "one"));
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
    EXPECT_EQ(TemporaryFileName("MOJIKORO.INI", 4242, 7), ".MOJIKORO.INI.tmp.4242.7");
    EXPECT_TRUE(IsTemporaryFileName(TemporaryFileName("MY WORDS.LST", 1, 0)));
    EXPECT_TRUE(IsTemporaryFileName(TemporaryFileName("a.tmp.b", 99, 12)));
    for (const char* other : {"MOJIKORO.INI", ".MOJIKORO.INI", "MOJIKORO.INI.tmp.1.2", ".tmp.1.2",
                              ".x.tmp.1", ".x.tmp.a.1", ".x.tmp.1.b", ".x.tmp..1", ".x.tmp.1.",
                              ".x.tmp.0.1", ".x.tmp.1234567890.1", ".x.tmp.-1.2"}) {
        EXPECT_FALSE(IsTemporaryFileName(other)) << other;
    }
}

// What a killed save left is removed; what a live process may still be writing, anything
// that is not a plain file of the pattern, and every other file stay.
TEST_F(AtomicFile, LeftoverTemporariesOfEndedSavesAreRemoved) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string stale = dir.File(TemporaryFileName("MOJIKORO.INI", gone, 0));
    const std::string stale2 = dir.File(TemporaryFileName("WORDS.LST", gone, 3));
    const std::string live = dir.File(TemporaryFileName("MOJIKORO.STR", ::getpid(), 0));
    const std::string linked = dir.File(TemporaryFileName("LINK.LST", gone, 1));
    const std::string folder = dir.File(TemporaryFileName("DIR.LST", gone, 2));
    const std::string settings = dir.File("MOJIKORO.INI");
    for (const std::string& f : {stale, stale2, live, settings})
        ASSERT_TRUE(WriteFileAtomically(f, "x"));
    ASSERT_EQ(::symlink(settings.c_str(), linked.c_str()), 0);
    ASSERT_TRUE(fs::create_directory(folder));

    EXPECT_EQ(RemoveLeftoverTemporaries(dir.path()), 2);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(stale2));
    for (const std::string& f : {live, linked, folder, settings})
        EXPECT_TRUE(fs::exists(fs::symlink_status(f))) << f;
    EXPECT_EQ(ReadWholeFile(settings).value(), "x");
    EXPECT_EQ(RemoveLeftoverTemporaries(dir.File("missing")), 0);
}

}  // namespace
}  // namespace mojikoro::platform
