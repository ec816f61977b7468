// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/atomic_file.h"
#include "tests/platform/temp_dir.h"

namespace mojikoro::platform {
namespace {

namespace fs = std::filesystem;

// Member order matters: the environment is built from the two paths, and these from the temporary
// root. The empty last field leaves the question of writability to the system.
class ProgramDir : public ::testing::Test {
  protected:
    testing::TempDir root;
    std::string exeDir = root.File("bin");
    std::string home = root.File("home");
    ProgramDirEnvironment env{exeDir, std::nullopt, home, {}};

    void SetUp() override {
        fs::create_directories(exeDir);
        fs::create_directories(home);
    }
};

// The settings file would select the executable's directory, so this shows that the argument goes
// before it. A slash already at the end is not doubled.
TEST_F(ProgramDir, DirArgumentWinsAndIsCreated) {
    const std::string wanted = root.File("given/sub");
    ASSERT_TRUE(WriteFileAtomically(exeDir + "/MOJIKORO.INI", ""));
    auto r = ResolveProgramDir(wanted, env);
    EXPECT_EQ(r.dir, wanted + "/");
    EXPECT_TRUE(fs::is_directory(wanted));
    EXPECT_EQ(ResolveProgramDir(wanted + "/", env).dir, wanted + "/");
}

TEST_F(ProgramDir, RelativeDirArgumentBecomesAbsolute) {
    auto r = ResolveProgramDir(std::string("rel-dir-for-test"), env);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(fs::path(r.dir).is_absolute());
    EXPECT_EQ(r.dir.back(), '/');
    // The relative name is not under the temporary root, so the directory made for it has to be
    // removed here.
    fs::remove_all(r.dir);
}

TEST_F(ProgramDir, BadDirArgumentGivesMessage) {
    ASSERT_TRUE(WriteFileAtomically(root.File("afile"), "x"));
    auto r = ResolveProgramDir(root.File("afile"), env);
    EXPECT_TRUE(r.dir.empty());
    EXPECT_NE(r.error.find("afile"), std::string::npos);
    // An empty argument, which DirArgument gives for "--dir" without a value, is an error and does
    // not fall back to the default places.
    EXPECT_FALSE(ResolveProgramDir(std::string(), env).error.empty());
}

TEST_F(ProgramDir, PortableInstallWhenExecutableDirHoldsSettings) {
    EXPECT_EQ(ResolveProgramDir(std::nullopt, env).dir, home + "/.config/mojikoro/");
    ASSERT_TRUE(WriteFileAtomically(exeDir + "/MOJIKORO.INI", ""));
    EXPECT_EQ(ResolveProgramDir(std::nullopt, env).dir, exeDir + "/");
}

// The replaced check records its argument, which shows that the executable's directory is asked
// about without the final slash.
TEST_F(ProgramDir, ReadOnlyExecutableDirFallsBackToConfig) {
    ASSERT_TRUE(WriteFileAtomically(exeDir + "/MOJIKORO.INI", ""));
    std::string asked;
    env.writable = [&](const std::string& d) {
        asked = d;
        return false;
    };
    EXPECT_EQ(ResolveProgramDir(std::nullopt, env).dir, home + "/.config/mojikoro/");
    EXPECT_EQ(asked, exeDir);
}

TEST_F(ProgramDir, SystemDecidesWritabilityByDefault) {
    // Permission bits do not stop root from writing, so the fallback would not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    ASSERT_TRUE(WriteFileAtomically(exeDir + "/MOJIKORO.INI", ""));
    ::chmod(exeDir.c_str(), 0555);
    // Resolve while the directory is read-only; its mode is put back afterwards so that the
    // temporary tree can be removed.
    auto r = ResolveProgramDir(std::nullopt, env);
    ::chmod(exeDir.c_str(), 0755);
    EXPECT_EQ(r.dir, home + "/.config/mojikoro/");
}

TEST_F(ProgramDir, XdgConfigHomeWhenAbsolute) {
    env.xdgConfigHome = root.File("xdg");
    auto r = ResolveProgramDir(std::nullopt, env);
    EXPECT_EQ(r.dir, root.File("xdg") + "/mojikoro/");
    EXPECT_TRUE(fs::is_directory(r.dir));
    // An empty or relative value counts as unset, so the choice falls to .config under home.
    for (const char* ignored : {"", "relative/xdg"}) {
        env.xdgConfigHome = ignored;
        EXPECT_EQ(ResolveProgramDir(std::nullopt, env).dir, home + "/.config/mojikoro/") << ignored;
    }
}

TEST_F(ProgramDir, NoHomeGivesMessage) {
    env.home = std::nullopt;
    auto r = ResolveProgramDir(std::nullopt, env);
    EXPECT_TRUE(r.dir.empty());
    EXPECT_FALSE(r.error.empty());
}

// The last option wins in either form. No option gives nullopt, while an option without a value
// gives an empty string, so the caller can tell them apart.
TEST(DirArgument, FormsOfTheOption) {
    using V = std::vector<std::string>;
    EXPECT_EQ(DirArgument(V{"mojikoro"}), std::nullopt);
    EXPECT_EQ(DirArgument(V{"mojikoro", "--dir", "/tmp/x"}), "/tmp/x");
    EXPECT_EQ(DirArgument(V{"mojikoro", "--dir=/tmp/y"}), "/tmp/y");
    EXPECT_EQ(DirArgument(V{"mojikoro", "--dir", "/a", "--dir=/b"}), "/b");
    EXPECT_EQ(DirArgument(V{"mojikoro", "--dir"}), "");
}

TEST(CurrentEnvironment, FindsTheTestExecutable) {
    auto env = CurrentProgramDirEnvironment();
    EXPECT_TRUE(fs::exists(fs::path(env.executableDir)));
    EXPECT_TRUE(env.home.has_value());
}

}  // namespace
}  // namespace mojikoro::platform
