// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running copy per program directory. The first copy holds a lock on a file inside the
// directory itself and listens on a local socket beside it. Every path to the directory
// (symbolic links, bind mounts, whatever the environment says) reaches those same two files,
// and the guard keeps nothing anywhere else. A later start with the same directory asks the
// running copy to come forward and ends, so two copies never rewrite each other's settings,
// stored strings or word lists. A later start may also carry one of the window's commands
// (Input, Nyuuryoku), so that a desktop's own shortcut can run it; the running copy answers
// whether its window came to the front.
//
// The listening socket is the copy's own: a client that says nothing within a second is
// dropped, only a few are served at once, and running out of descriptors never closes it.

#include <sys/types.h>

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLocalSocket;
class QSocketNotifier;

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

// What a later start asks of the running copy.
enum class Command { Raise, Input, Nyuuryoku };

class SingleInstance final : public QObject {
    Q_OBJECT
  public:
    enum class Outcome {
        First,      // this copy has the directory; later starts reach it
        Forwarded,  // another copy runs with this directory, did the command and came forward
        Behind,     // another copy did the command, but its window could not be brought forward
        Busy,       // another copy runs with this directory but did not answer in time
        Unguarded,  // the guard cannot be had here: this copy runs without it
    };
    // Carries out a later start's command on the running copy; answer(true) once its window
    // is in front, answer(false) when it could not be brought there.
    using CommandHandler = std::function<void(Command, std::function<void(bool inFront)> answer)>;

    explicit SingleInstance(const std::string& programDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Call once, before the main window is made. waitMs bounds how long a later copy waits
    // for a first copy that holds the lock but is still starting; command is what a later
    // copy asks of the first one.
    Outcome Claim(int waitMs = 3000, Command command = Command::Raise);
    // Why the guard is off, for Outcome::Unguarded.
    const QString& Problem() const { return problem_; }
    // For the copy that came first: what runs the commands of later starts. Without one, a
    // later start is answered as if its window had come forward.
    void SetCommandHandler(CommandHandler handler) { handler_ = std::move(handler); }

  private:
    bool TakeLock();
    std::optional<Outcome> AskRunningCopy(int waitMs, Command command);
    bool Listen();
    void Accept();
    void Read(QLocalSocket* client);
    void Drop(QLocalSocket* client);

    std::string dir_;
    int dirFd_ = -1;
    int lockFd_ = -1;
    // The socket reached through this process's handle on the directory: short whatever
    // the directory's path, and never a different directory of the same name.
    QString socketPath_;
    QString problem_;
    int listenFd_ = -1;
    // Kept open to be given up when the process runs out of descriptors, so that a waiting
    // connection can still be taken off the queue (and closed) instead of waking the loop
    // for ever.
    int spareFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;  // a child, so it moves with the guard to a thread
    std::vector<QLocalSocket*> clients_;   // children of the guard
    CommandHandler handler_;
};

// Shows the window again if it was hidden or minimised, raises it and asks for the focus;
// then tells inFront whether the window became the active one within a moment (a desktop may
// refuse to hand the focus to a program the user is not typing in).
void BringForward(QWidget& window, std::function<void(bool inFront)> inFront = {});

}  // namespace mojikoro::app
