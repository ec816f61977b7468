#pragma once
// The Japanese input method for the main window: an fcitx5 backend over its D-Bus
// controller, a backend that does nothing where no input method can be driven, and the two
// requests the commands send. The fcitx5 calls act on the input context that had the focus
// last, so they are made from commands of the active window only.

#include <QDBusConnection>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/services.h"

namespace mojikoro::platform::qt {

// The input-method request the commands send: open (wParam 1) or close (wParam 0).
enum class ImeFunction { SetOpen = 0x0004 };

// Lets pending window messages run once; a clipboard tick may run inside.
void LetPendingMessagesRun();

// One request to the input method, after letting pending messages run once (yieldOnce).
void SendImeRequest(InputMethodService& ime, ImeFunction function, int wParam,
                    const std::function<void()>& yieldOnce);

// The modes of SetInputMethod, numbered as the design numbers them.
enum class ImeMode { On = 1, Off = 2 };
void SetInputMethod(InputMethodService& ime, ImeMode mode,
                    const std::function<void()>& yieldOnce = LetPendingMessagesRun);

class NoInputMethod final : public InputMethodService {
  public:
    void Open() override {}
    void Close() override {}
    std::optional<bool> IsOpen() override { return std::nullopt; }
};

// fcitx5's controller (org.fcitx.Fcitx5, /controller, org.fcitx.Fcitx.Controller1). Every
// call first asks the bus whether fcitx5 is there and never starts it; a call that gets no
// answer within the timeout is given up.
class Fcitx5InputMethod final : public InputMethodService {
  public:
    explicit Fcitx5InputMethod(QDBusConnection bus, int timeoutMs = 200);

    void Open() override;
    void Close() override;
    // fcitx5's State: 2 open, 1 closed; empty when fcitx5 is not running, does not answer
    // or has no input context.
    std::optional<bool> IsOpen() override;

  private:
    bool Running() const;
    QDBusMessage CallController(const QString& method) const;

    QDBusConnection bus_;
    int timeoutMs_;
};

// The fcitx5 backend on the session bus when there is one, else the backend that does
// nothing. The fcitx5 backend follows fcitx5 starting and stopping while the program runs.
std::unique_ptr<InputMethodService> CreateInputMethodService();
std::unique_ptr<InputMethodService> CreateInputMethodService(const QDBusConnection& bus);

}  // namespace mojikoro::platform::qt
