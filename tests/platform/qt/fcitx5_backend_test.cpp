// SPDX-License-Identifier: GPL-3.0-or-later
// The fcitx5 backend against a stand-in controller. Its CTest entries run each case on a
// session bus of its own (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QThread>
#include <atomic>

#include "platform/qt/input_method.h"

namespace mojikoro::platform::qt {
namespace {

// Speaks fcitx5's controller interface; runs in a thread of its own, so that the backend's
// blocking calls from the test's thread are answered.
class FakeController final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.fcitx.Fcitx.Controller1")

  public:
    std::atomic<int> state{1};
    std::atomic<int> delayMs{0};
    std::atomic<int> activations{0};
    std::atomic<int> deactivations{0};

  public slots:
    void Activate() {
        ++activations;
        state = 2;
    }
    void Deactivate() {
        ++deactivations;
        state = 1;
    }
    int State() {
        if (delayMs > 0) {
            QThread::msleep(static_cast<unsigned long>(delayMs.load()));
        }
        return state;
    }
};

// The CTest entry for these tests starts a bus of its own (dbus-run-session) and says so;
// elsewhere they would meet the desktop's real bus and fcitx5, so they are skipped.
bool OnPrivateBus() { return qEnvironmentVariableIsSet("MOJIKORO_TEST_PRIVATE_BUS"); }

class Fcitx5BackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!OnPrivateBus()) {
            GTEST_SKIP() << "needs the private session bus of its CTest entry";
        }
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }
    void TearDown() override {
        if (controller_) {
            service_.unregisterObject(QStringLiteral("/controller"));
            service_.unregisterService(QStringLiteral("org.fcitx.Fcitx5"));
            thread_.quit();
            thread_.wait();
            delete controller_;
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-fcitx5"));
        }
    }
    FakeController& StartFcitx5() {
        controller_ = new FakeController;
        controller_->moveToThread(&thread_);
        thread_.start();
        service_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                 QStringLiteral("fake-fcitx5"));
        EXPECT_TRUE(service_.registerObject(QStringLiteral("/controller"), controller_,
                                            QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(service_.registerService(QStringLiteral("org.fcitx.Fcitx5")));
        return *controller_;
    }

    Fcitx5InputMethod ime{QDBusConnection::sessionBus()};

  private:
    QThread thread_;
    FakeController* controller_ = nullptr;
    QDBusConnection service_{QString()};
};

TEST_F(Fcitx5BackendTest, OpensAndClosesThroughTheController) {
    FakeController& fcitx = StartFcitx5();
    EXPECT_EQ(ime.IsOpen(), false);
    SetInputMethod(ime, ImeMode::On, [] {});
    EXPECT_EQ(fcitx.activations, 1);
    EXPECT_EQ(ime.IsOpen(), true);
    SetInputMethod(ime, ImeMode::Off, [] {});
    EXPECT_EQ(fcitx.deactivations, 1);
    EXPECT_EQ(ime.IsOpen(), false);
}

TEST_F(Fcitx5BackendTest, NoInputContextIsNoAnswer) {
    FakeController& fcitx = StartFcitx5();
    fcitx.state = 0;
    EXPECT_EQ(ime.IsOpen(), std::nullopt);
}

TEST_F(Fcitx5BackendTest, ASlowControllerIsGivenUp) {
    FakeController& fcitx = StartFcitx5();
    fcitx.delayMs = 700;
    EXPECT_EQ(ime.IsOpen(), std::nullopt);
}

TEST_F(Fcitx5BackendTest, FollowsFcitx5StartingWhileTheProgramRuns) {
    const auto backend = CreateInputMethodService();
    EXPECT_EQ(backend->IsOpen(), std::nullopt);
    FakeController& fcitx = StartFcitx5();
    backend->Open();
    // The call is made on the service's own thread; the stand-in answers on this one.
    QElapsedTimer bound;
    bound.start();
    while (fcitx.activations == 0 && bound.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(fcitx.activations, 1);
}

// The private bus has a service file for org.fcitx.Fcitx5 whose program only leaves a
// marker file, so an activation shows.
TEST_F(Fcitx5BackendTest, NeverStartsFcitx5) {
    const QString marker = qEnvironmentVariable("MOJIKORO_TEST_ACTIVATION_MARKER");
    ASSERT_FALSE(marker.isEmpty());
    QFile::remove(marker);
    ime.Open();
    ime.Close();
    EXPECT_EQ(ime.IsOpen(), std::nullopt);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.fcitx.Fcitx5")));

    // The check itself works: a plain call does start the service.
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(
            QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
            QStringLiteral("org.fcitx.Fcitx.Controller1"), QStringLiteral("State")),
        QDBus::Block, 2000);
    EXPECT_TRUE(QFile::exists(marker));
}

}  // namespace
}  // namespace mojikoro::platform::qt

#include "fcitx5_backend_test.moc"
