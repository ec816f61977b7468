// SPDX-License-Identifier: GPL-3.0-or-later
// The hotkey through the GlobalShortcuts portal against a stand-in portal on a session bus
// of the test's own (run under dbus-run-session): the session is created with the shortcut
// in its options (KDE Plasma 5.27 binds nothing otherwise), the shortcut bound in it, each
// press of it reported, and the session closed when the hotkey is given back.

#include "options/portal_hotkey.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QStringList>
#include <functional>

namespace mojikoro::options {
namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Runs the event loop until done() holds; a bound that only a fault reaches.
bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer bound;
    bound.start();
    while (!done() && bound.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The (id, preferred trigger) pairs of an a(sa{sv}) shortcut list.
QStringList Triggers(const QVariant& value) {
    QStringList triggers;
    const auto list = value.value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString id;
        QVariantMap properties;
        list.beginStructure();
        list >> id >> properties;
        list.endStructure();
        triggers << id + QLatin1Char('=') +
                        properties.value(QStringLiteral("preferred_trigger")).toString();
    }
    list.endArray();
    return triggers;
}

// The portal's side, on a connection of its own that owns org.freedesktop.portal.Desktop:
// each request answered at once, its Response signal sent right after the reply.
class StandInPortal final : public QDBusVirtualObject {
  public:
    StandInPortal()
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                             QStringLiteral("stand-in-portal"))) {
        bus_.registerVirtualObject(kPath, this, QDBusConnection::SubPath);
        bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~StandInPortal() override {
        bus_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus_.unregisterObject(kPath, QDBusConnection::UnregisterTree);
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        if (member == QLatin1String("CreateSession")) {
            const auto options = qdbus_cast<QVariantMap>(message.arguments().value(0));
            createTriggers = Triggers(options.value(QStringLiteral("shortcuts")));
            session = kPath + QStringLiteral("/session/") + sender + QLatin1Char('/') +
                      options.value(QStringLiteral("session_handle_token")).toString();
            Answer(message, connection, sender, options,
                   {{QStringLiteral("session_handle"), session}});
            return true;
        }
        if (member == QLatin1String("BindShortcuts")) {
            boundIn = message.arguments().value(0).value<QDBusObjectPath>().path();
            bindTriggers = Triggers(message.arguments().value(1));
            Answer(message, connection, sender,
                   qdbus_cast<QVariantMap>(message.arguments().value(3)), {});
            return true;
        }
        if (member == QLatin1String("Close")) {
            closed << message.path();
            connection.send(message.createReply());
            return true;
        }
        return false;
    }

    void Press(const QString& inSession, const QString& id) {
        QDBusMessage activated = QDBusMessage::createSignal(
            kPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
            QStringLiteral("Activated"));
        activated << QVariant::fromValue(QDBusObjectPath(inSession)) << id
                  << QVariant::fromValue(qulonglong(0)) << QVariantMap();
        bus_.send(activated);
    }

    QStringList createTriggers, bindTriggers, closed;
    QString session, boundIn;

  private:
    void Answer(const QDBusMessage& message, const QDBusConnection& connection,
                const QString& sender, const QVariantMap& options, const QVariantMap& results) {
        const QString request = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') +
                                options.value(QStringLiteral("handle_token")).toString();
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << QVariant::fromValue(uint(0)) << results;
        connection.send(response);
    }

    QDBusConnection bus_;
};

class PortalHotkeyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("MOJIKORO_TEST_PRIVATE_BUS"))
            << "run under dbus-run-session, from its CTest entry";
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }
    StandInPortal portal;
    int presses = 0;
    PortalHotkey hotkey{QDBusConnection::sessionBus(), [this] { ++presses; }};
};

TEST_F(PortalHotkeyTest, BindsTheShortcutAtCreationAndInTheSessionAndReportsEachPress) {
    hotkey.Bind('N');
    ASSERT_TRUE(RunUntil([&] { return !portal.boundIn.isEmpty(); }));
    EXPECT_EQ(portal.createTriggers, QStringList{QStringLiteral("hotkey=CTRL+N")});
    EXPECT_EQ(portal.bindTriggers, QStringList{QStringLiteral("hotkey=CTRL+N")});
    EXPECT_EQ(portal.boundIn, portal.session);

    portal.Press(portal.session, QStringLiteral("hotkey"));
    ASSERT_TRUE(RunUntil([&] { return presses == 1; }));
    // Another program's session, another shortcut: not ours.
    portal.Press(portal.session + QStringLiteral("x"), QStringLiteral("hotkey"));
    portal.Press(portal.session, QStringLiteral("other"));
    portal.Press(portal.session, QStringLiteral("hotkey"));
    ASSERT_TRUE(RunUntil([&] { return presses >= 2; }));
    EXPECT_EQ(presses, 2);
}

TEST_F(PortalHotkeyTest, GivingItBackClosesTheSessionAndEndsThePresses) {
    hotkey.Bind('I');
    ASSERT_TRUE(RunUntil([&] { return !portal.boundIn.isEmpty(); }));
    EXPECT_EQ(portal.bindTriggers, QStringList{QStringLiteral("hotkey=CTRL+I")});
    const QString session = portal.session;
    hotkey.Release();
    ASSERT_TRUE(RunUntil([&] { return !portal.closed.isEmpty(); }));
    EXPECT_EQ(portal.closed, QStringList{session});
    portal.Press(session, QStringLiteral("hotkey"));
    // A press of the open session would come before this one's answer.
    hotkey.Bind('N');
    ASSERT_TRUE(RunUntil([&] {
        return portal.session != session && !portal.boundIn.isEmpty() && portal.boundIn != session;
    }));
    EXPECT_EQ(presses, 0);
}

}  // namespace
}  // namespace mojikoro::options
