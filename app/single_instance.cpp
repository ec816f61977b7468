#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

#include "platform/qt/form_layout.h"

namespace mojikoro::app {

namespace {

constexpr char kRaiseMessage[] = "raise\n";

// How long one connection attempt waits for the running copy's answer.
constexpr int kConnectMs = 500;

}  // namespace

QString InstanceSocketName(const std::string& programDir, const QString& runtimeDir) {
    const QString given = QString::fromStdString(programDir);
    QString canonical = QFileInfo(given).canonicalFilePath();
    if (canonical.isEmpty()) canonical = QDir::cleanPath(QDir(given).absolutePath());
    const QByteArray hash =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QDir(runtimeDir).filePath(QStringLiteral("mojikoro-") + QString::fromLatin1(hash));
}

SingleInstance::SingleInstance(const std::string& programDir, QString runtimeDir, QObject* parent)
    : QObject(parent) {
    if (runtimeDir.isEmpty())
        runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtimeDir.isEmpty()) {
        problem_ = QStringLiteral("no runtime directory");
        return;
    }
    socketName_ = InstanceSocketName(programDir, runtimeDir);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
}

SingleInstance::~SingleInstance() { server_.close(); }

SingleInstance::Outcome SingleInstance::Claim(int waitMs) {
    if (socketName_.isEmpty()) return Outcome::Unguarded;
    lock_ = std::make_unique<QLockFile>(socketName_ + QStringLiteral(".lock"));
    // A copy that ended without removing its lock is seen as gone by the process id check.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return Listen() ? Outcome::First : Outcome::Unguarded;
    if (lock_->error() != QLockFile::LockFailedError) {
        problem_ = QStringLiteral("cannot create the lock file ") + lock_->fileName();
        return Outcome::Unguarded;
    }
    if (AskRunningCopy(waitMs)) return Outcome::Forwarded;
    // No answer: the holder has just ended (take over) or is busy (leave its files alone).
    if (lock_->tryLock(0)) return Listen() ? Outcome::First : Outcome::Unguarded;
    return Outcome::Busy;
}

bool SingleInstance::AskRunningCopy(int waitMs) {
    // The lock holder may still be on its way to listening: try again until the deadline.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(socketName_);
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
    QLocalServer::removeServer(socketName_);
    if (server_.listen(socketName_)) return true;
    problem_ = QStringLiteral("cannot listen on ") + socketName_ + QStringLiteral(": ") +
               server_.errorString();
    return false;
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
