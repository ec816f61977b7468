#pragma once
// One running copy per program directory. The first copy holds a lock on a file inside the
// directory itself and listens on a local socket beside it. Every path to the directory
// (symbolic links, bind mounts, whatever the environment says) reaches those same two files,
// and the guard keeps nothing anywhere else. A later start with the same directory asks the
// running copy to come forward and ends, so two copies never rewrite each other's settings,
// stored strings or word lists.

#include <sys/types.h>

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <string>

class QWidget;

namespace mojikoro::app {

inline constexpr char kLockFileName[] = ".mojikoro.lock";
inline constexpr char kSocketFileName[] = ".mojikoro.sock";

// Why a directory with this owner, group and mode may not hold the guard, or the empty text
// when it may: it belongs to the user (or to root) and no other user can create or replace
// files in it. Write access for the directory's group counts only when that is the user's
// own primary group (Debian gives each user a private one).
std::string DirectoryTrustProblem(uid_t owner, gid_t group, mode_t mode, uid_t user,
                                  gid_t userGroup);

class SingleInstance final : public QObject {
    Q_OBJECT
  public:
    enum class Outcome {
        First,      // this copy has the directory; later starts reach it
        Forwarded,  // another copy runs with this directory and was asked to come forward
        Busy,       // another copy runs with this directory but did not answer in time
        Unguarded,  // the guard cannot be had here: this copy runs without it
    };

    explicit SingleInstance(const std::string& programDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Call once, before the main window is made. waitMs bounds how long a later copy waits
    // for a first copy that holds the lock but is still starting.
    Outcome Claim(int waitMs = 3000);
    // Why the guard is off, for Outcome::Unguarded.
    const QString& Problem() const { return problem_; }

  signals:
    void raiseRequested();

  private:
    bool TakeLock();
    bool AskRunningCopy(int waitMs);
    bool Listen();
    void OnConnection();

    std::string dir_;
    int dirFd_ = -1;
    int lockFd_ = -1;
    // The socket reached through this process's handle on the directory: short whatever
    // the directory's path, and never a different directory of the same name.
    QString socketPath_;
    QString problem_;
    QLocalServer server_{this};  // a child, so it moves with the guard to another thread
};

// Shows the window again if it was hidden or minimised, raises it and asks for the focus.
void BringForward(QWidget& window);

}  // namespace mojikoro::app
