// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/input_method.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStringList>
#include <QVariant>
#include <future>
#include <utility>

namespace mojikoro::platform::qt {

namespace {

const QString kFcitxService = QStringLiteral("org.fcitx.Fcitx5");
const QString kFcitxPath = QStringLiteral("/controller");
const QString kFcitxInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");

const QString kIbusService = QStringLiteral("org.freedesktop.IBus");
const QString kIbusPath = QStringLiteral("/org/freedesktop/IBus");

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

IbusInputMethod::IbusInputMethod(QDBusConnection bus, IbusEngines engines, int timeoutMs)
    : bus_(std::move(bus)), engines_(std::move(engines)), timeoutMs_(timeoutMs) {}

void IbusInputMethod::SetGlobalEngine(const std::string& name) const {
    if (name.empty()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kIbusService, kIbusPath, kIbusService,
                                                       QStringLiteral("SetGlobalEngine"));
    call << QString::fromStdString(name);
    Call(bus_, call, timeoutMs_);
}

void IbusInputMethod::Open() { SetGlobalEngine(engines_.japanese); }

void IbusInputMethod::Close() { SetGlobalEngine(engines_.layout); }

std::optional<bool> IbusInputMethod::IsOpen() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kIbusService, kIbusPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kIbusService << QStringLiteral("GlobalEngine");
    const QDBusMessage reply = Call(bus_, get, timeoutMs_);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const std::string name = IbusEngineName(reply.arguments().constFirst()).toStdString();
    if (!name.empty() && name == engines_.japanese) return true;
    if (!name.empty() && name == engines_.layout) return false;
    return std::nullopt;
}

QString IbusEngineName(const QVariant& description) {
    // Variants may be nested (a property's value is one more).
    QVariant value = description;
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.userType() != qMetaTypeId<QDBusArgument>()) return {};
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType) return {};
    // IBusEngineDesc: its type name, its attachments, then the engine's name.
    QString type;
    QString name;
    argument.beginStructure();
    argument >> type;
    if (type != QLatin1String("IBusEngineDesc")) return {};
    argument.beginMap();
    while (!argument.atEnd()) {
        argument.beginMapEntry();
        QString key;
        QDBusVariant attachment;
        argument >> key >> attachment;
        argument.endMapEntry();
    }
    argument.endMap();
    argument >> name;
    return name;
}

namespace {

// A gsettings key as gsettings prints it; empty when gsettings, the schema or the key is
// missing, or it takes longer than the limit.
QString ReadGsettings(const QString& schema, const QString& key, int timeoutMs) {
    QProcess gsettings;
    gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
    if (!gsettings.waitForFinished(timeoutMs)) {
        gsettings.kill();
        gsettings.waitForFinished(timeoutMs);
        return {};
    }
    if (gsettings.exitStatus() != QProcess::NormalExit || gsettings.exitCode() != 0) return {};
    return QString::fromUtf8(gsettings.readAllStandardOutput());
}

std::vector<std::string> Strings(const QString& text) {
    return GVariantStrings(text.toStdString());
}

std::vector<std::string> IbusEngineNames(const QDBusConnection& ibus, int timeoutMs) {
    const QDBusMessage reply =
        Call(ibus,
             QDBusMessage::createMethodCall(kIbusService, kIbusPath, kIbusService,
                                            QStringLiteral("ListEngines")),
             timeoutMs);
    std::vector<std::string> names;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return names;
    const auto list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QDBusVariant engine;
        list >> engine;
        if (const QString name = IbusEngineName(QVariant::fromValue(engine)); !name.isEmpty())
            names.push_back(name.toStdString());
    }
    list.endArray();
    return names;
}

}  // namespace

IbusEngines FindIbusEngines(const QDBusConnection& ibus, int timeoutMs) {
    const IbusEngines preload =
        EnginesFromPreload(Strings(ReadGsettings(QStringLiteral("org.freedesktop.ibus.general"),
                                                 QStringLiteral("preload-engines"), timeoutMs)));
    const IbusEngines gnome = EnginesFromGnomeSources(Strings(ReadGsettings(
        QStringLiteral("org.gnome.desktop.input-sources"), QStringLiteral("sources"), timeoutMs)));
    const bool onGnome =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("GNOME"));
    const IbusEngines& first = onGnome ? gnome : preload;
    const IbusEngines& second = onGnome ? preload : gnome;
    IbusEngines engines;
    engines.japanese = !first.japanese.empty() ? first.japanese : second.japanese;
    engines.layout = !first.layout.empty() ? first.layout : second.layout;
    if (engines.layout.ends_with(':'))
        engines.layout = ResolveLayoutEngine(engines.layout, IbusEngineNames(ibus, timeoutMs));
    return engines;
}

DesktopInputMethod::DesktopInputMethod(std::optional<QDBusConnection> sessionBus) {
    if (sessionBus && sessionBus->isConnected())
        fcitx5_ = std::make_unique<Fcitx5InputMethod>(*sessionBus);
}

DesktopInputMethod::~DesktopInputMethod() {
    if (ibus_) QDBusConnection::disconnectFromBus(ibus_->Bus().name());
}

InputMethodService* DesktopInputMethod::Current() {
    // fcitx5 first: it also answers as IBus.
    if (fcitx5_ && fcitx5_->Running()) return fcitx5_.get();
    if (ibus_ && !ibus_->Bus().isConnected()) {
        QDBusConnection::disconnectFromBus(ibus_->Bus().name());
        ibus_.reset();
    }
    if (!ibus_) {
        const std::string address = IbusAddress(CurrentIbusEnvironment());
        if (!address.empty() && BusAnswers(address, std::chrono::milliseconds(500))) {
            QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(address),
                                                                QStringLiteral("mojikoro-ibus"));
            if (bus.isConnected()) {
                ibus_ = std::make_unique<IbusInputMethod>(bus, FindIbusEngines(bus));
            } else {
                QDBusConnection::disconnectFromBus(bus.name());
            }
        }
    }
    if (ibus_) return ibus_.get();
    return &none_;
}

void DesktopInputMethod::Open() { Current()->Open(); }

void DesktopInputMethod::Close() { Current()->Close(); }

std::optional<bool> DesktopInputMethod::IsOpen() { return Current()->IsOpen(); }

BackgroundInputMethod::BackgroundInputMethod(Make make, std::chrono::milliseconds answerLimit)
    : answerLimit_(answerLimit) {
    thread_ = std::thread([this, make = std::move(make)] { Run(make); });
}

BackgroundInputMethod::~BackgroundInputMethod() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void BackgroundInputMethod::Run(const Make& make) {
    const std::unique_ptr<InputMethodService> service = make();
    for (;;) {
        Call call;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !calls_.empty(); });
            if (stop_) return;
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        call(*service);
    }
}

void BackgroundInputMethod::Post(Call call) {
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    wake_.notify_all();
}

void BackgroundInputMethod::Open() {
    Post([](InputMethodService& ime) { ime.Open(); });
}

void BackgroundInputMethod::Close() {
    Post([](InputMethodService& ime) { ime.Close(); });
}

std::optional<bool> BackgroundInputMethod::IsOpen() {
    auto answer = std::make_shared<std::promise<std::optional<bool>>>();
    std::future<std::optional<bool>> got = answer->get_future();
    Post([answer](InputMethodService& ime) { answer->set_value(ime.IsOpen()); });
    if (got.wait_for(answerLimit_) != std::future_status::ready) return std::nullopt;
    return got.get();
}

std::unique_ptr<InputMethodService> CreateInputMethodService() {
    return std::make_unique<BackgroundInputMethod>([]() -> std::unique_ptr<InputMethodService> {
        const std::string address = SessionBusAddress();
        std::optional<QDBusConnection> session;
        if (!address.empty() && BusAnswers(address, std::chrono::seconds(1)))
            session = QDBusConnection::sessionBus();
        return std::make_unique<DesktopInputMethod>(session);
    });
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
