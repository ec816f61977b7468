#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>

namespace {

using mojikoro::app::InstanceSocketName;
using mojikoro::app::SingleInstance;
using Outcome = SingleInstance::Outcome;

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        ASSERT_TRUE(QDir().mkpath(Dir("one")));
        ASSERT_TRUE(QDir().mkpath(Dir("two")));
    }
    QString Dir(const char* name) const { return programs_.filePath(QString::fromLatin1(name)); }
    std::string DirS(const char* name) const { return Dir(name).toStdString(); }
    QString Runtime() const { return runtime_.path(); }

    // A child process that takes the directory's lock and then, unless told to go on
    // living, ends at once without releasing it. The lock file then names a dead process.
    pid_t ChildHoldingLock(const std::string& dir, bool stayAlive) {
        int ready[2];
        if (pipe(ready) != 0) return -1;
        const QString lockName = InstanceSocketName(dir, Runtime()) + QStringLiteral(".lock");
        const pid_t pid = fork();
        if (pid == 0) {
            QLockFile lock(lockName);
            const char ok = lock.tryLock(0) ? '1' : '0';
            if (write(ready[1], &ok, 1) != 1) _exit(2);
            if (stayAlive) pause();
            _exit(0);  // no destructor: the lock file stays behind
        }
        close(ready[1]);
        char ok = 0;
        const bool took = read(ready[0], &ok, 1) == 1 && ok == '1';
        close(ready[0]);
        if (!took) return -1;
        if (!stayAlive) waitpid(pid, nullptr, 0);
        return pid;
    }

    QTemporaryDir runtime_;
    QTemporaryDir programs_;
};

TEST_F(SingleInstanceTest, OneNamePerDirectoryHoweverItIsWritten) {
    ASSERT_TRUE(QFile::link(Dir("one"), Dir("link")));
    const QString one = InstanceSocketName(DirS("one"), Runtime());
    EXPECT_EQ(InstanceSocketName(DirS("one") + "/", Runtime()), one);
    EXPECT_EQ(InstanceSocketName(DirS("link") + "/", Runtime()), one);
    EXPECT_EQ(InstanceSocketName(DirS("two") + "/../one", Runtime()), one);
    EXPECT_NE(InstanceSocketName(DirS("two"), Runtime()), one);
    EXPECT_TRUE(one.startsWith(Runtime() + QStringLiteral("/mojikoro-")));
    // Well inside the length a local socket path may have.
    EXPECT_LT(one.size() - Runtime().size(), 40);
}

TEST_F(SingleInstanceTest, DifferentDirectoriesBothRun) {
    SingleInstance one(DirS("one"), Runtime());
    SingleInstance two(DirS("two"), Runtime());
    EXPECT_EQ(one.Claim(), Outcome::First);
    EXPECT_EQ(two.Claim(), Outcome::First);
}

TEST_F(SingleInstanceTest, SecondStartAsksTheFirstToComeForward) {
    // The first copy answers on its own thread, as a separate process would.
    QThread thread;
    auto* first = new SingleInstance(DirS("one"), Runtime());
    first->moveToThread(&thread);
    std::atomic<int> raised = 0;
    QObject::connect(
        first, &SingleInstance::raiseRequested, first, [&raised] { ++raised; },
        Qt::DirectConnection);
    QObject::connect(&thread, &QThread::finished, first, &QObject::deleteLater);
    thread.start();
    Outcome firstOutcome{};
    QMetaObject::invokeMethod(
        first, [&] { firstOutcome = first->Claim(); }, Qt::BlockingQueuedConnection);
    ASSERT_EQ(firstOutcome, Outcome::First);

    SingleInstance second(DirS("one") + "/", Runtime());
    EXPECT_EQ(second.Claim(), Outcome::Forwarded);
    SingleInstance third(DirS("one"), Runtime());
    EXPECT_EQ(third.Claim(), Outcome::Forwarded);
    for (int i = 0; i < 100 && raised < 2; ++i) QThread::msleep(10);
    EXPECT_EQ(raised, 2);
    thread.quit();
    thread.wait();
}

TEST_F(SingleInstanceTest, LockAndSocketLeftByAnEndedCopyAreTakenOver) {
    ASSERT_GT(ChildHoldingLock(DirS("one"), false), 0);
    // A socket file that nobody listens on, as a killed copy leaves it.
    const QByteArray path = InstanceSocketName(DirS("one"), Runtime()).toLocal8Bit();
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
    ASSERT_TRUE(std::filesystem::exists(path.toStdString()));

    SingleInstance next(DirS("one"), Runtime());
    EXPECT_EQ(next.Claim(200), Outcome::First);
}

TEST_F(SingleInstanceTest, LiveCopyThatDoesNotAnswerKeepsItsFiles) {
    const pid_t holder = ChildHoldingLock(DirS("one"), true);
    ASSERT_GT(holder, 0);
    SingleInstance second(DirS("one"), Runtime());
    EXPECT_EQ(second.Claim(300), Outcome::Busy);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    // Once it has gone, the directory is free again.
    SingleInstance third(DirS("one"), Runtime());
    EXPECT_EQ(third.Claim(300), Outcome::First);
}

TEST_F(SingleInstanceTest, NoRuntimeDirectoryLeavesTheProgramUnguarded) {
    SingleInstance guard(DirS("one"), Runtime() + QStringLiteral("/missing/deeper"));
    EXPECT_EQ(guard.Claim(100), Outcome::Unguarded);
    EXPECT_FALSE(guard.Problem().isEmpty());
}

}  // namespace
