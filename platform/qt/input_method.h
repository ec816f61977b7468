// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Japanese input method for the main window: an fcitx5 backend over its D-Bus
// controller, an IBus backend over IBus's own bus, a backend that does nothing where no
// input method can be driven, and the two requests the commands send. The fcitx5 calls act
// on the input context that had the focus last, so they are made from commands of the
// active window only. No bus is ever waited for on the GUI thread: the service the program
// uses (CreateInputMethodService) finds the buses and makes every call on a thread of its
// own, each call time-limited.

#include <QDBusConnection>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/ime_bus.h"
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
    // Whether fcitx5 is on the bus now.
    bool Running() const;

  private:
    QDBusMessage CallController(const QString& method) const;

    QDBusConnection bus_;
    int timeoutMs_;
};

// IBus (org.freedesktop.IBus on IBus's own bus): IBus has no open and close of its own, so
// Nyuuryoku makes the Japanese engine the global engine and Input the keyboard layout's.
class IbusInputMethod final : public InputMethodService {
  public:
    IbusInputMethod(QDBusConnection bus, IbusEngines engines, int timeoutMs = 200);

    void Open() override;
    void Close() override;
    // Whether the global engine is the Japanese one (true) or the layout's (false); empty
    // for another engine, none, or no answer in time.
    std::optional<bool> IsOpen() override;
    const QDBusConnection& Bus() const { return bus_; }

  private:
    void SetGlobalEngine(const std::string& name) const;

    QDBusConnection bus_;
    IbusEngines engines_;
    int timeoutMs_;
};

// The engine names of IBus's global engine or of its engine list, from the engine
// descriptions IBus sends (a variant holding the IBusEngineDesc structure).
QString IbusEngineName(const QVariant& description);
// The engines, from IBus's preload-engines and GNOME's input sources (through gsettings,
// each read time-limited; GNOME's first on GNOME), the layout's prefix resolved among the
// engines IBus has.
IbusEngines FindIbusEngines(const QDBusConnection& ibus, int timeoutMs = 1000);

// The desktop's input method, on the calling thread: fcitx5 on the session bus while it
// runs, else IBus while its bus answers, else nothing. It follows either starting and
// stopping while the program runs. The session bus is used only when it answered the
// probe; IBus's bus is looked for again at each call while it is not found.
class DesktopInputMethod final : public InputMethodService {
  public:
    explicit DesktopInputMethod(std::optional<QDBusConnection> sessionBus);
    ~DesktopInputMethod() override;
    DesktopInputMethod(const DesktopInputMethod&) = delete;
    DesktopInputMethod& operator=(const DesktopInputMethod&) = delete;

    void Open() override;
    void Close() override;
    std::optional<bool> IsOpen() override;

  private:
    InputMethodService* Current();

    std::unique_ptr<Fcitx5InputMethod> fcitx5_;
    std::unique_ptr<IbusInputMethod> ibus_;
    NoInputMethod none_;
};

// Another service's calls on a thread of their own: the service is made there (by make),
// Open and Close are handed over and return at once, and IsOpen waits for the answer no
// longer than the limit. Calls are made in the order they were asked for.
class BackgroundInputMethod final : public InputMethodService {
  public:
    using Make = std::function<std::unique_ptr<InputMethodService>()>;
    explicit BackgroundInputMethod(Make make,
                                   std::chrono::milliseconds answerLimit = std::chrono::seconds(2));
    ~BackgroundInputMethod() override;  // waits for the call under way
    BackgroundInputMethod(const BackgroundInputMethod&) = delete;
    BackgroundInputMethod& operator=(const BackgroundInputMethod&) = delete;

    void Open() override;
    void Close() override;
    std::optional<bool> IsOpen() override;

  private:
    using Call = std::function<void(InputMethodService&)>;
    void Post(Call call);
    void Run(const Make& make);

    std::chrono::milliseconds answerLimit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Call> calls_;  // guarded by mutex_
    bool stop_ = false;       // guarded by mutex_
    std::thread thread_;
};

// The program's service: DesktopInputMethod on a BackgroundInputMethod thread, the session
// bus reached there only after it has answered within a second.
std::unique_ptr<InputMethodService> CreateInputMethodService();
// The fcitx5 backend on this bus when it is connected, else the backend that does nothing.
std::unique_ptr<InputMethodService> CreateInputMethodService(const QDBusConnection& bus);

}  // namespace mojikoro::platform::qt
