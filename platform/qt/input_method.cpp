/*
 * Opens, closes and queries the Japanese input method through blocking D-Bus calls. A mode becomes
 * an open or close flag, pending messages run, and then the service is called. The fcitx5 service
 * checks that the bus name has an owner before it sends a controller method. Failures stay quiet:
 * opening and closing drop the reply, and the state query gives an empty value.
 */
#include "platform/qt/input_method.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QVariant>
#include <utility>

namespace mojikoro::platform::qt {

namespace {

const QString kFcitxService = QStringLiteral("org.fcitx.Fcitx5");
const QString kFcitxPath = QStringLiteral("/controller");
const QString kFcitxInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");

constexpr int kFcitxActive = 2;
constexpr int kFcitxInactive = 1;

QDBusMessage Call(const QDBusConnection& bus, QDBusMessage message, int timeoutMs) {
    // The service file of fcitx5 would start it on a plain call.
    message.setAutoStartService(false);
    // Blocks the calling thread for up to timeoutMs; a failure comes back as a message of another
    // type than ReplyMessage, which callers have to check.
    return bus.call(message, QDBus::Block, timeoutMs);
}

}  // namespace

void LetPendingMessagesRun() { QCoreApplication::processEvents(); }

void SendImeRequest(InputMethodService& ime, ImeFunction function, int wParam,
                    const std::function<void()>& yieldOnce) {
    // Must come before the request, so that handlers run by the yield are done when the input
    // method changes.
    yieldOnce();
    switch (function) {
        case ImeFunction::SetOpen:
            if (wParam != 0) {
                ime.Open();
            } else {
                ime.Close();
            }
            break;
    }
}

void SetInputMethod(InputMethodService& ime, ImeMode mode, const std::function<void()>& yieldOnce) {
    SendImeRequest(ime, ImeFunction::SetOpen, mode == ImeMode::On ? 1 : 0, yieldOnce);
}

Fcitx5InputMethod::Fcitx5InputMethod(QDBusConnection bus, int timeoutMs)
    : bus_(std::move(bus)), timeoutMs_(timeoutMs) {}

bool Fcitx5InputMethod::Running() const {
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << kFcitxService;
    const QDBusMessage reply = Call(bus_, ask, timeoutMs_);
    // An error reply counts as not running, so a bus that does not answer also stops the
    // controller call.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

QDBusMessage Fcitx5InputMethod::CallController(const QString& method) const {
    // Asked anew on every call, which makes two round trips: with a timeout of 200 ms a caller can
    // wait about 400 ms.
    if (!bus_.isConnected() || !Running()) {
        // A default-made message has the type InvalidMessage, so IsOpen() treats it like a failed
        // call.
        return {};
    }
    return Call(bus_,
                QDBusMessage::createMethodCall(kFcitxService, kFcitxPath, kFcitxInterface, method),
                timeoutMs_);
}

void Fcitx5InputMethod::Open() { CallController(QStringLiteral("Activate")); }

void Fcitx5InputMethod::Close() { CallController(QStringLiteral("Deactivate")); }

std::optional<bool> Fcitx5InputMethod::IsOpen() {
    const QDBusMessage reply = CallController(QStringLiteral("State"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const int state = reply.arguments().constFirst().toInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    if (state == kFcitxActive) {
        return true;
    }
    if (state == kFcitxInactive) {
        return false;
    }
    // Any other number, such as 0, is neither open nor closed and must not be reported as closed.
    return std::nullopt;
}

std::unique_ptr<InputMethodService> CreateInputMethodService() {
    return CreateInputMethodService(QDBusConnection::sessionBus());
}

std::unique_ptr<InputMethodService> CreateInputMethodService(const QDBusConnection& bus) {
    if (bus.isConnected()) {
        // Only the bus connection decides here; whether fcitx5 runs is left to each call, since it
        // may start later.
        return std::make_unique<Fcitx5InputMethod>(bus);
    }
    return std::make_unique<NoInputMethod>();
}

}  // namespace mojikoro::platform::qt
