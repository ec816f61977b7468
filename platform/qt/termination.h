#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the GUI thread (a self-pipe read by a
// socket notifier), so that being ended from outside takes the window's unload path.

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

}  // namespace mojikoro::platform::qt
