// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/qt/form_layout.h"

namespace mojikoro::app {

namespace {

// One line each way: the command, then whether the window came to the front.
constexpr char kRaiseMessage[] = "raise\n";
constexpr char kInputMessage[] = "input\n";
constexpr char kNyuuryokuMessage[] = "nyuuryoku\n";
constexpr char kInFrontAnswer[] = "forward\n";
constexpr char kBehindAnswer[] = "behind\n";
constexpr qint64 kLongestLine = 64;

// How long one connection attempt waits for the running copy to take it.
constexpr int kConnectMs = 500;
// A client that has not sent its whole command within this is dropped.
constexpr int kSilenceMs = 1000;
// The running copy answers within this (it waits up to kFrontMs for its window); the later
// start waits a little longer.
constexpr int kFrontMs = 1000;
constexpr int kAnswerMs = 2000;
constexpr int kAnswerWaitMs = 3000;
// Clients served at once; one more is closed as soon as it is taken.
constexpr std::size_t kMaxClients = 8;
// After the process ran out of descriptors with none to spare, the socket rests this long.
constexpr int kRestMs = 100;

QString Text(const std::string& bytes) { return QString::fromLocal8Bit(bytes); }

const char* MessageOf(Command command) {
    switch (command) {
        case Command::Input:
            return kInputMessage;
        case Command::Nyuuryoku:
            return kNyuuryokuMessage;
        case Command::Raise:
            break;
    }
    return kRaiseMessage;
}

std::optional<Command> CommandOf(const QByteArray& line) {
    for (const Command command : {Command::Raise, Command::Input, Command::Nyuuryoku}) {
        if (line == MessageOf(command)) return command;
    }
    return std::nullopt;
}

}  // namespace

std::string DirectoryTrustProblem(uid_t owner, gid_t group, mode_t mode, uid_t user,
                                  gid_t userGroup) {
    if (owner != user && owner != 0) return "it belongs to another user";
    if ((mode & S_IWOTH) != 0) return "every user may write in it";
    if ((mode & S_IWGRP) != 0 && group != userGroup) return "its group may write in it";
    return {};
}

SingleInstance::SingleInstance(const std::string& programDir, QObject* parent)
    : QObject(parent), dir_(programDir) {}

SingleInstance::~SingleInstance() {
    // The socket file is removed through the directory handle, so that goes last; closing
    // the lock file releases the directory.
    if (listenFd_ >= 0) {
        delete notifier_;
        ::close(listenFd_);
        ::unlinkat(dirFd_, kSocketFileName, 0);
    }
    if (spareFd_ >= 0) ::close(spareFd_);
    if (lockFd_ >= 0) ::close(lockFd_);
    if (dirFd_ >= 0) ::close(dirFd_);
}

SingleInstance::Outcome SingleInstance::Claim(int waitMs, Command command) {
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
    if (const std::optional<Outcome> asked = AskRunningCopy(waitMs, command)) return *asked;
    // No answer: the holder has just ended (take over) or is busy (leave its files alone).
    if (TakeLock()) return Listen() ? Outcome::First : Outcome::Unguarded;
    return Outcome::Busy;
}

// The kernel releases the lock with the process, however it ends: no stale lock to judge.
bool SingleInstance::TakeLock() { return ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0; }

std::optional<SingleInstance::Outcome> SingleInstance::AskRunningCopy(int waitMs, Command command) {
    // The lock holder may still be on its way to listening, or serving others: try again
    // until the deadline.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(kConnectMs)) {
            socket.write(MessageOf(command));
            while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kConnectMs)) {
            }
            const QDeadlineTimer answered(kAnswerWaitMs);
            while (!socket.canReadLine() &&
                   socket.waitForReadyRead(static_cast<int>(answered.remainingTime()))) {
            }
            // Closed without an answer: the copy had too many clients at once.
            const QByteArray answer = socket.canReadLine() ? socket.readLine(kLongestLine) : "";
            if (answer == kInFrontAnswer) return Outcome::Forwarded;
            if (answer == kBehindAnswer) return Outcome::Behind;
        }
        if (deadline.hasExpired()) return std::nullopt;
        QThread::msleep(50);
    }
}

bool SingleInstance::Listen() {
    // We hold the lock, so a socket file left here belongs to a copy that has ended.
    ::unlinkat(dirFd_, kSocketFileName, 0);
    const QByteArray path = socketPath_.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool listening = fd >= 0 && static_cast<std::size_t>(path.size()) < sizeof address.sun_path;
    if (listening) {
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        listening = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    ::listen(fd, SOMAXCONN) == 0;
    }
    if (!listening) {
        problem_ =
            QStringLiteral("cannot listen on %1%2: %3")
                .arg(Text(dir_), QString::fromLatin1(kSocketFileName), Text(std::strerror(errno)));
        if (fd >= 0) ::close(fd);
        return false;
    }
    // Only this user may connect, whatever the umask made of the new socket; a socket others
    // might reach is not kept.
    if (::fchmodat(dirFd_, kSocketFileName, 0600, 0) != 0) {
        problem_ =
            QStringLiteral("cannot make %1%2 private: %3")
                .arg(Text(dir_), QString::fromLatin1(kSocketFileName), Text(std::strerror(errno)));
        ::close(fd);
        ::unlinkat(dirFd_, kSocketFileName, 0);
        return false;
    }
    listenFd_ = fd;
    spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    notifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::Accept);
    return true;
}

void SingleInstance::Accept() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno != EMFILE && errno != ENFILE) return;  // none waiting
            // Out of descriptors: the spare one makes room to take the waiting connection off
            // the queue and close it, so its readiness does not wake this loop without end.
            if (spareFd_ >= 0) {
                ::close(spareFd_);
                const int waiting = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (waiting >= 0) ::close(waiting);
                spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                continue;
            }
            notifier_->setEnabled(false);
            QTimer::singleShot(kRestMs, this, [this] {
                notifier_->setEnabled(true);
                if (spareFd_ < 0) spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            });
            return;
        }
        if (clients_.size() >= kMaxClients) {
            ::close(fd);
            continue;
        }
        auto* client = new QLocalSocket(this);
        if (!client->setSocketDescriptor(fd)) {
            ::close(fd);
            delete client;
            continue;
        }
        clients_.push_back(client);
        auto* silence = new QTimer(client);
        silence->setObjectName(QStringLiteral("silence"));
        silence->setSingleShot(true);
        connect(silence, &QTimer::timeout, this, [this, client] { Drop(client); });
        silence->start(kSilenceMs);
        connect(client, &QLocalSocket::readyRead, this, [this, client] { Read(client); });
        connect(client, &QLocalSocket::disconnected, this, [this, client] { Drop(client); });
        if (client->bytesAvailable() > 0) Read(client);
    }
}

void SingleInstance::Read(QLocalSocket* client) {
    // Only the known lines; anything else is dropped with the connection.
    if (!client->canReadLine()) {
        if (client->bytesAvailable() >= kLongestLine) Drop(client);
        return;  // else wait for the rest of the line
    }
    const std::optional<Command> command = CommandOf(client->readLine(kLongestLine));
    if (!command) {
        Drop(client);
        return;
    }
    disconnect(client, &QLocalSocket::readyRead, this, nullptr);
    // The command's answer has a limit of its own.
    client->findChild<QTimer*>(QStringLiteral("silence"))->start(kAnswerMs);
    auto answer = [client = QPointer<QLocalSocket>(client)](bool inFront) {
        if (!client) return;
        client->write(inFront ? kInFrontAnswer : kBehindAnswer);
        client->disconnectFromServer();  // once the answer is written; then Drop
    };
    if (handler_) {
        handler_(*command, std::move(answer));
    } else {
        answer(true);
    }
}

void SingleInstance::Drop(QLocalSocket* client) {
    const auto found = std::find(clients_.begin(), clients_.end(), client);
    if (found == clients_.end()) return;
    clients_.erase(found);
    client->disconnect(this);
    client->abort();
    client->deleteLater();
}

void BringForward(QWidget& window, std::function<void(bool inFront)> inFront) {
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    platform::qt::ShowModeless(window);
    if (!inFront) return;
    if (window.isActiveWindow()) {
        inFront(true);
        return;
    }
    // The first of: the window becomes active, or the time is up. Gone with the answer.
    auto* watch = new QObject(&window);
    auto answer = std::make_shared<std::function<void(bool)>>(
        [watch, inFront = std::move(inFront)](bool front) mutable {
            if (!inFront) return;
            const auto once = std::exchange(inFront, nullptr);
            watch->deleteLater();
            once(front);
        });
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, watch, [&window, answer] {
        if (window.isActiveWindow()) (*answer)(true);
    });
    QTimer::singleShot(kFrontMs, watch, [answer] { (*answer)(false); });
}

}  // namespace mojikoro::app
