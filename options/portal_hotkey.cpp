// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/portal_hotkey.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QList>
#include <QtGlobal>
#include <utility>

namespace {

// One shortcut of the portal: its id and its properties (a{sv}), a(sa{sv}) in a list.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcuts = QList<PortalShortcut>;

}  // namespace

Q_DECLARE_METATYPE(PortalShortcut)
Q_DECLARE_METATYPE(PortalShortcuts)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kShortcutId = QStringLiteral("hotkey");

QVariant Shortcuts(char letter) {
    QVariantMap properties;
    properties.insert(QStringLiteral("description"),
                      QStringLiteral("Mojikoro: bring the window forward (Ctrl+I: Input, "
                                     "Ctrl+N: Nyuuryoku)"));
    properties.insert(QStringLiteral("preferred_trigger"),
                      QStringLiteral("CTRL+") + QLatin1Char(letter));
    return QVariant::fromValue(PortalShortcuts{{kShortcutId, properties}});
}

QString PathIn(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

}  // namespace

namespace mojikoro::options {

PortalHotkey::PortalHotkey(QDBusConnection bus, std::function<void()> onPress, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), onPress_(std::move(onPress)) {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcuts>();
    bus_.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"),
                 this, SLOT(Activated(QDBusMessage)));
}

PortalHotkey::~PortalHotkey() { Release(); }

bool PortalHotkey::WaylandSession() {
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString PortalHotkey::NextToken() { return QStringLiteral("mojikoro%1").arg(++tokens_); }

QString PortalHotkey::RequestPath(const QString& token) const {
    // The portal names a request after the caller's unique name and the token it chose.
    QString sender = bus_.baseService();
    if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

void PortalHotkey::Bind(char letter) {
    Release();
    letter_ = letter;
    const QString token = NextToken();
    bus_.connect(kPortalService, RequestPath(token), kRequestInterface, QStringLiteral("Response"),
                 this, SLOT(SessionCreated(uint, QVariantMap)));
    // KDE Plasma 5.27 binds only the shortcuts named here, at the session's creation.
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("session_handle_token"), NextToken());
    options.insert(QStringLiteral("shortcuts"), Shortcuts(letter));
    QDBusMessage create = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("CreateSession"));
    create << options;
    bus_.send(create);
}

void PortalHotkey::SessionCreated(uint response, const QVariantMap& results) {
    if (response != 0 || letter_ == 0) return;
    session_ = PathIn(results.value(QStringLiteral("session_handle")));
    if (session_.isEmpty()) return;
    const QString token = NextToken();
    bus_.connect(kPortalService, RequestPath(token), kRequestInterface, QStringLiteral("Response"),
                 this, SLOT(ShortcutsBound(uint, QVariantMap)));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage bind = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("BindShortcuts"));
    bind << QVariant::fromValue(QDBusObjectPath(session_)) << Shortcuts(letter_) << QString()
         << options;
    bus_.send(bind);
}

void PortalHotkey::ShortcutsBound(uint response, const QVariantMap& results) {
    if (response != 0) return;
    const auto bound = qdbus_cast<PortalShortcuts>(results.value(QStringLiteral("shortcuts")));
    for (const PortalShortcut& shortcut : bound) {
        if (shortcut.id == kShortcutId)
            boundTrigger_ =
                shortcut.properties.value(QStringLiteral("trigger_description")).toString();
    }
}

void PortalHotkey::Activated(const QDBusMessage& message) {
    // Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || session_.isEmpty() || !onPress_) return;
    if (PathIn(arguments.at(0)) == session_ && arguments.at(1).toString() == kShortcutId)
        onPress_();
}

void PortalHotkey::Release() {
    letter_ = 0;
    boundTrigger_.clear();
    if (session_.isEmpty()) return;
    QDBusMessage close = QDBusMessage::createMethodCall(
        kPortalService, session_, QStringLiteral("org.freedesktop.portal.Session"),
        QStringLiteral("Close"));
    // A portal that has gone (the desktop ending before Mojikoro) took the session with it:
    // the bus must not start a new one just to be told to close it.
    close.setAutoStartService(false);
    bus_.send(close);
    session_.clear();
}

}  // namespace mojikoro::options
