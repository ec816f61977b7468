// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the GUI thread (a self-pipe read by a
// socket notifier), so that being ended from outside takes the window's unload path; and
// holds such requests while start-up runs.

#include <QObject>

class QSocketNotifier;

namespace mojikoro::platform::qt {

class TerminationNotifier final : public QObject {
    Q_OBJECT
  public:
    // One per process.
    explicit TerminationNotifier(QObject* parent = nullptr);
    ~TerminationNotifier() override;

  signals:
    void terminationRequested(int signalNumber);

  private:
    QSocketNotifier* notifier_ = nullptr;
};

// Where every request to end goes (a signal, the session's end). During start-up the
// window is not all there to save and a start-up message box may be waiting in its own
// event loop, so a request then interrupts start-up (the box is closed, no other is shown)
// and the program ends as soon as start-up is over, with one save. After start-up the first
// request ends the program at once.
class EndRequests final : public QObject {
    Q_OBJECT
  public:
    explicit EndRequests(QObject* parent = nullptr) : QObject(parent) {}

    void Request();
    // Call when start-up is over. True when the program has been told to end (endNow has
    // been emitted): then the caller returns instead of running the event loop.
    bool StartupDone();
    // True once the program has been asked to end from outside.
    bool Requested() const { return requested_ || ended_; }

  signals:
    // Once, at the first request during start-up.
    void interruptStartup();
    // Once: the program is to save and end.
    void endNow();

  private:
    void End();

    bool starting_ = true;
    bool requested_ = false;
    bool ended_ = false;
};

}  // namespace mojikoro::platform::qt
