// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

using mojikoro::app::Command;
using mojikoro::app::DirectoryTrustProblem;
using mojikoro::app::kLockFileName;
using mojikoro::app::kSocketFileName;
using mojikoro::app::SingleInstance;
using Outcome = SingleInstance::Outcome;

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(programs_.isValid());
        ASSERT_TRUE(QDir().mkpath(Dir("one")));
        ASSERT_TRUE(QDir().mkpath(Dir("two")));
        // As the user's own directories are made (the umask may allow the group more).
        for (const char* d : {"one", "two"}) ::chmod(DirS(d).c_str(), 0700);
    }
    QString Dir(const char* name) const { return programs_.filePath(QString::fromLatin1(name)); }
    std::string DirS(const char* name) const { return Dir(name).toStdString(); }
    std::string File(const char* dir, const char* name) const { return DirS(dir) + "/" + name; }

    // A child process that takes the directory's lock as a running copy does, and then
    // lives on without listening (stayAlive) or ends at once, leaving the lock file.
    pid_t ChildHoldingLock(const std::string& lockFile, bool stayAlive) {
        int ready[2];
        if (pipe(ready) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
            if (write(ready[1], &ok, 1) != 1) _exit(2);
            if (stayAlive) pause();
            _exit(0);
        }
        close(ready[1]);
        char ok = 0;
        const bool took = read(ready[0], &ok, 1) == 1 && ok == '1';
        close(ready[0]);
        if (!took) return -1;
        if (!stayAlive) waitpid(pid, nullptr, 0);
        return pid;
    }

    QTemporaryDir programs_;
};

// The first copy answers on its own thread, as a separate process would: it counts the
// commands of later starts and says its window came forward (or, with inFront false, not).
class RunningCopy {
  public:
    explicit RunningCopy(const std::string& dir) : guard_(new SingleInstance(dir)) {
        guard_->moveToThread(&thread_);
        guard_->SetCommandHandler([this](Command command, std::function<void(bool)> answer) {
            last_ = command;
            ++raised_;
            answer(inFront);
        });
        QObject::connect(&thread_, &QThread::finished, guard_, &QObject::deleteLater);
        thread_.start();
        QMetaObject::invokeMethod(
            guard_, [this] { outcome_ = guard_->Claim(); }, Qt::BlockingQueuedConnection);
    }
    ~RunningCopy() {
        thread_.quit();
        thread_.wait();
    }
    Outcome outcome() const { return outcome_; }
    int WaitForRaises(int count) const {
        for (int i = 0; i < 200 && raised_ < count; ++i) QThread::msleep(10);
        return raised_;
    }
    Command last() const { return last_; }
    std::atomic<bool> inFront = true;

  private:
    QThread thread_;
    SingleInstance* guard_;
    Outcome outcome_{};
    std::atomic<int> raised_ = 0;
    std::atomic<Command> last_ = Command::Raise;
};

// A connection to the socket of a program directory, as any program of the user could make.
int ConnectTo(const std::string& socketPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath.data(),
                std::min(socketPath.size(), sizeof addr.sun_path - 1));
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(DirectoryTrustProblemTest, OnlyTheUsersOwnDirectoryThatNoOtherUserMayWrite) {
    constexpr uid_t kUser = 1000, kOther = 1001;
    constexpr gid_t kGroup = 1000, kShared = 100;
    struct Row {
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool trusted;
    } rows[] = {
        {kUser, kGroup, S_IFDIR | 0700, true},
        {kUser, kGroup, S_IFDIR | 0755, true},
        {kUser, kGroup, S_IFDIR | 0775, true},  // the user's private group
        {0, 0, S_IFDIR | 0755, true},           // root's, which only root may change
        {kUser, kShared, S_IFDIR | 0775, false},
        {kUser, kGroup, S_IFDIR | 0777, false},
        {kUser, kGroup, S_IFDIR | 01777, false},  // others may still create the lock file first
        {kOther, kGroup, S_IFDIR | 0700, false},
        {0, 0, S_IFDIR | 01777, false},  // /tmp
    };
    for (const Row& r : rows) {
        EXPECT_EQ(DirectoryTrustProblem(r.owner, r.group, r.mode, kUser, kGroup).empty(), r.trusted)
            << r.owner << " " << r.group << " " << std::oct << r.mode;
    }
}

TEST_F(SingleInstanceTest, DifferentDirectoriesBothRun) {
    SingleInstance one(DirS("one"));
    SingleInstance two(DirS("two"));
    EXPECT_EQ(one.Claim(), Outcome::First);
    EXPECT_EQ(two.Claim(), Outcome::First);
}

TEST_F(SingleInstanceTest, EveryPathToTheDirectoryReachesTheRunningCopy) {
    ASSERT_TRUE(QFile::link(Dir("one"), Dir("link")));
    RunningCopy first(DirS("one"));
    ASSERT_EQ(first.outcome(), Outcome::First);
    // The guard's files are in the directory itself, and only this user may use them.
    struct stat lock {
    }, socket{};
    ASSERT_EQ(::lstat(File("one", kLockFileName).c_str(), &lock), 0);
    ASSERT_EQ(::lstat(File("one", kSocketFileName).c_str(), &socket), 0);
    EXPECT_EQ(lock.st_mode & 0777, 0600u);
    EXPECT_TRUE(S_ISSOCK(socket.st_mode));
    EXPECT_EQ(socket.st_mode & 0777, 0600u);

    const std::string paths[] = {DirS("one") + "/", DirS("link"), DirS("two") + "/../one"};
    // Whatever runtime directory the environment names, the guard does not use one.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = runtime != nullptr ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", DirS("two").c_str(), 1);
    for (const std::string& path : paths) {
        SingleInstance later(path);
        EXPECT_EQ(later.Claim(), Outcome::Forwarded) << path;
    }
    ::unsetenv("XDG_RUNTIME_DIR");
    SingleInstance noRuntime(DirS("one"));
    EXPECT_EQ(noRuntime.Claim(), Outcome::Forwarded);
    if (runtime != nullptr) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    EXPECT_EQ(first.WaitForRaises(4), 4);
    EXPECT_FALSE(QFile::exists(Dir("two") + QStringLiteral("/") + kLockFileName));
}

TEST_F(SingleInstanceTest, ALaterStartsCommandRunsAndItHearsWhetherTheWindowCameForward) {
    RunningCopy first(DirS("one"));
    ASSERT_EQ(first.outcome(), Outcome::First);
    struct Row {
        Command command;
        bool inFront;
        Outcome outcome;
    } rows[] = {
        {Command::Raise, true, Outcome::Forwarded},
        {Command::Input, true, Outcome::Forwarded},
        {Command::Nyuuryoku, true, Outcome::Forwarded},
        {Command::Raise, false, Outcome::Behind},  // a desktop that refuses the focus
        {Command::Nyuuryoku, false, Outcome::Behind},
    };
    int count = 0;
    for (const Row& r : rows) {
        first.inFront = r.inFront;
        SingleInstance later(DirS("one"));
        EXPECT_EQ(later.Claim(1000, r.command), r.outcome) << static_cast<int>(r.command);
        EXPECT_EQ(first.WaitForRaises(++count), count);
        EXPECT_EQ(first.last(), r.command);
    }
}

// Connections that never speak, more than the process has descriptors for: each is dropped
// after a second, only a few are held at once, and the socket keeps listening.
TEST_F(SingleInstanceTest, IdleConnectionsAreDroppedAndNeverCloseTheSocket) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = 128;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    {
        RunningCopy first(DirS("one"));
        ASSERT_EQ(first.outcome(), Outcome::First);
        const std::string socketPath = File("one", kSocketFileName);

        // One that says nothing is closed by the copy.
        const int silent = ConnectTo(socketPath);
        ASSERT_GE(silent, 0);
        pollfd closed{silent, POLLIN, 0};
        ASSERT_EQ(poll(&closed, 1, 10000), 1);
        char byte = 0;
        EXPECT_EQ(read(silent, &byte, 1), 0);
        close(silent);

        // A flood from another process with descriptors enough.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t flood = fork();
        if (flood == 0) {
            setrlimit(RLIMIT_NOFILE, &saved);
            for (int i = 0; i < 400; ++i) ConnectTo(socketPath);
            if (write(ready[1], "1", 1) != 1) _exit(2);
            pause();
            _exit(0);
        }
        close(ready[1]);
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        SingleInstance later(DirS("one"));
        EXPECT_EQ(later.Claim(5000), Outcome::Forwarded);
        EXPECT_EQ(first.WaitForRaises(1), 1);
        kill(flood, SIGKILL);
        waitpid(flood, nullptr, 0);
        EXPECT_TRUE(std::filesystem::exists(socketPath));
    }
    setrlimit(RLIMIT_NOFILE, &saved);
}

TEST_F(SingleInstanceTest, ABindMountOfTheDirectoryIsTheSameDirectory) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to bind-mount a directory";
    ASSERT_EQ(::mount(DirS("one").c_str(), DirS("two").c_str(), nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    {
        RunningCopy first(DirS("one"));
        ASSERT_EQ(first.outcome(), Outcome::First);
        SingleInstance later(DirS("two"));
        EXPECT_EQ(later.Claim(), Outcome::Forwarded);
        EXPECT_EQ(first.WaitForRaises(1), 1);
    }
    EXPECT_EQ(::umount(DirS("two").c_str()), 0);
}

TEST_F(SingleInstanceTest, LockAndSocketLeftByAnEndedCopyAreTakenOver) {
    ASSERT_GT(ChildHoldingLock(File("one", kLockFileName), false), 0);
    // A socket file that nobody listens on, as a killed copy leaves it.
    const std::string path = File("one", kSocketFileName);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.data(), path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
    ASSERT_TRUE(std::filesystem::exists(path));

    SingleInstance next(DirS("one"));
    EXPECT_EQ(next.Claim(200), Outcome::First);
}

TEST_F(SingleInstanceTest, LiveCopyThatDoesNotAnswerKeepsItsFiles) {
    const pid_t holder = ChildHoldingLock(File("one", kLockFileName), true);
    ASSERT_GT(holder, 0);
    SingleInstance second(DirS("one"));
    EXPECT_EQ(second.Claim(300), Outcome::Busy);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    // Once it has gone, the directory is free again.
    SingleInstance third(DirS("one"));
    EXPECT_EQ(third.Claim(300), Outcome::First);
}

// What another user could set up is never trusted: the guard is off (and says why) rather
// than held through files that user controls.
TEST_F(SingleInstanceTest, NothingAnotherUserCouldPlantIsTrusted) {
    // A directory every user may write in.
    ASSERT_EQ(::chmod(DirS("one").c_str(), 0777), 0);
    SingleInstance shared(DirS("one"));
    EXPECT_EQ(shared.Claim(100), Outcome::Unguarded);
    EXPECT_TRUE(shared.Problem().contains(QStringLiteral("every user may write")))
        << shared.Problem().toStdString();
    EXPECT_FALSE(QFile::exists(Dir("one") + QStringLiteral("/") + kLockFileName));

    // A lock "file" that is a link to somewhere else is not followed.
    ASSERT_EQ(::symlink(File("one", "elsewhere").c_str(), File("two", kLockFileName).c_str()), 0);
    SingleInstance linked(DirS("two"));
    EXPECT_EQ(linked.Claim(100), Outcome::Unguarded);
    EXPECT_FALSE(std::filesystem::exists(File("one", "elsewhere")));
}

TEST_F(SingleInstanceTest, ALockFileOfAnotherUserIsNotTrusted) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    const int fd = ::open(File("two", kLockFileName).c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
    ::close(fd);
    SingleInstance foreign(DirS("two"));
    EXPECT_EQ(foreign.Claim(100), Outcome::Unguarded);
    EXPECT_TRUE(foreign.Problem().contains(QStringLiteral("not this user's own")));
}

TEST_F(SingleInstanceTest, AMissingDirectoryLeavesTheProgramUnguarded) {
    SingleInstance guard(DirS("one") + "/missing");
    EXPECT_EQ(guard.Claim(100), Outcome::Unguarded);
    EXPECT_FALSE(guard.Problem().isEmpty());
}

}  // namespace
