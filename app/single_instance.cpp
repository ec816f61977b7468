#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>
#include <cerrno>
#include <cstring>

#include "platform/qt/form_layout.h"

namespace mojikoro::app {

namespace {

constexpr char kRaiseMessage[] = "raise\n";

// How long one connection attempt waits for the running copy's answer.
constexpr int kConnectMs = 500;

QString Text(const std::string& bytes) { return QString::fromLocal8Bit(bytes); }

}  // namespace

std::string DirectoryTrustProblem(uid_t owner, gid_t group, mode_t mode, uid_t user,
                                  gid_t userGroup) {
    if (owner != user && owner != 0) return "it belongs to another user";
    if ((mode & S_IWOTH) != 0) return "every user may write in it";
    if ((mode & S_IWGRP) != 0 && group != userGroup) return "its group may write in it";
    return {};
}

SingleInstance::SingleInstance(const std::string& programDir, QObject* parent)
    : QObject(parent), dir_(programDir) {
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
}

SingleInstance::~SingleInstance() {
    // The socket file is removed through the directory handle, so that goes last; closing
    // the lock file releases the directory.
    server_.close();
    if (lockFd_ >= 0) ::close(lockFd_);
    if (dirFd_ >= 0) ::close(dirFd_);
}

SingleInstance::Outcome SingleInstance::Claim(int waitMs) {
    dirFd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat dirStat {};
    if (dirFd_ < 0 || ::fstat(dirFd_, &dirStat) != 0) {
        problem_ = QStringLiteral("cannot open %1: %2").arg(Text(dir_), Text(std::strerror(errno)));
        return Outcome::Unguarded;
    }
    // Another user who may write here could remove or replace the lock file.
    if (const std::string why = DirectoryTrustProblem(dirStat.st_uid, dirStat.st_gid,
                                                      dirStat.st_mode, ::geteuid(), ::getegid());
        !why.empty()) {
        problem_ =
            QStringLiteral("%1 is not safe for the lock file: %2").arg(Text(dir_), Text(why));
        return Outcome::Unguarded;
    }
    lockFd_ = ::openat(dirFd_, kLockFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat lockStat {};
    if (lockFd_ < 0 || ::fstat(lockFd_, &lockStat) != 0) {
        problem_ = QStringLiteral("cannot open the lock file in %1: %2")
                       .arg(Text(dir_), Text(std::strerror(errno)));
        return Outcome::Unguarded;
    }
    if (!S_ISREG(lockStat.st_mode) || lockStat.st_uid != ::geteuid()) {
        problem_ = QStringLiteral("the lock file %1%2 is not this user's own file")
                       .arg(Text(dir_), QString::fromLatin1(kLockFileName));
        return Outcome::Unguarded;
    }
    socketPath_ =
        QStringLiteral("/proc/self/fd/%1/%2").arg(dirFd_).arg(QString::fromLatin1(kSocketFileName));

    if (TakeLock()) return Listen() ? Outcome::First : Outcome::Unguarded;
    if (AskRunningCopy(waitMs)) return Outcome::Forwarded;
    // No answer: the holder has just ended (take over) or is busy (leave its files alone).
    if (TakeLock()) return Listen() ? Outcome::First : Outcome::Unguarded;
    return Outcome::Busy;
}

// The kernel releases the lock with the process, however it ends: no stale lock to judge.
bool SingleInstance::TakeLock() { return ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0; }

bool SingleInstance::AskRunningCopy(int waitMs) {
    // The lock holder may still be on its way to listening: try again until the deadline.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(kConnectMs)) {
            socket.write(kRaiseMessage);
            while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kConnectMs)) {
            }
            // The running copy closes the connection once it has taken the message.
            if (socket.state() == QLocalSocket::UnconnectedState ||
                socket.waitForDisconnected(kConnectMs))
                return true;
        }
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
}

bool SingleInstance::Listen() {
    // We hold the lock, so a socket file left here belongs to a copy that has ended.
    ::unlinkat(dirFd_, kSocketFileName, 0);
    if (!server_.listen(socketPath_)) {
        problem_ =
            QStringLiteral("cannot listen on %1%2: %3")
                .arg(Text(dir_), QString::fromLatin1(kSocketFileName), server_.errorString());
        return false;
    }
    // Only this user may connect, whatever the umask made of the new socket; a socket others
    // might reach is not kept.
    if (::fchmodat(dirFd_, kSocketFileName, 0600, 0) != 0) {
        problem_ =
            QStringLiteral("cannot make %1%2 private: %3")
                .arg(Text(dir_), QString::fromLatin1(kSocketFileName), Text(std::strerror(errno)));
        server_.close();
        return false;
    }
    return true;
}

void SingleInstance::OnConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only the one known message; anything else is dropped with the connection.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() >= 64) socket->disconnectFromServer();
                return;  // else wait for the rest of the line
            }
            const bool raise = socket->readLine(64) == kRaiseMessage;
            socket->disconnectFromServer();
            if (raise) emit raiseRequested();
        });
    }
}

void BringForward(QWidget& window) {
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    platform::qt::ShowModeless(window);
}

}  // namespace mojikoro::app
