#pragma once
// One running copy per program directory. The first copy holds a lock file and listens on a
// local socket whose name comes from the canonical program directory; a later start with the
// same directory asks that copy to come forward and ends, so two copies never rewrite each
// other's settings, stored strings or word lists.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <string>

class QWidget;

namespace mojikoro::app {

// The socket path for a program directory: the user's runtime directory and a hash of the
// directory's canonical path (so "dir", "dir/" and a symbolic link to it are one directory).
QString InstanceSocketName(const std::string& programDir, const QString& runtimeDir);

class SingleInstance final : public QObject {
    Q_OBJECT
  public:
    enum class Outcome {
        First,      // this copy runs; later starts reach it
        Forwarded,  // another copy runs with this directory and was asked to come forward
        Busy,       // another copy runs with this directory but did not answer in time
        Unguarded,  // no runtime directory or socket: this copy runs without the guard
    };

    // runtimeDir empty: the user's runtime directory ($XDG_RUNTIME_DIR).
    explicit SingleInstance(const std::string& programDir, QString runtimeDir = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Call once, before the main window is made. waitMs bounds how long a later copy waits
    // for a first copy that holds the lock but is still starting.
    Outcome Claim(int waitMs = 3000);
    const QString& SocketName() const { return socketName_; }
    // Why the guard is off, for Outcome::Unguarded.
    const QString& Problem() const { return problem_; }

  signals:
    void raiseRequested();

  private:
    bool AskRunningCopy(int waitMs);
    bool Listen();
    void OnConnection();

    QString socketName_;
    QString problem_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_{this};  // a child, so it moves with the guard to another thread
};

// Shows the window again if it was hidden or minimised, raises it and asks for the focus.
void BringForward(QWidget& window);

}  // namespace mojikoro::app
