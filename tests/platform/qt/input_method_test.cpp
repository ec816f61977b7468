// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/input_method.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QTimer>
#include <string>
#include <vector>

#include "tests/doubles/fake_services.h"
#include "tests/platform/stand_in_bus.h"
#include "tests/platform/temp_dir.h"

namespace mojikoro::platform::qt {
namespace {

// ---- the requests ----------------------------------------------------------------------

class ImeRequestTest : public ::testing::Test {
  protected:
    // The yield goes into the same list as the fake's open and close calls, which makes their
    // order visible.
    std::function<void()> RecordingYield() {
        return [this] { ime.calls.push_back("yield"); };
    }
    testing::FakeInputMethod ime;
};

TEST_F(ImeRequestTest, ModeOneOpensAfterLettingMessagesRun) {
    SetInputMethod(ime, ImeMode::On, RecordingYield());
    EXPECT_EQ(ime.calls, (std::vector<std::string>{"yield", "open"}));
    EXPECT_TRUE(ime.open);
}

TEST_F(ImeRequestTest, ModeTwoClosesAfterLettingMessagesRun) {
    // Starting open makes the change to closed visible.
    ime.open = true;
    SetInputMethod(ime, ImeMode::Off, RecordingYield());
    EXPECT_EQ(ime.calls, (std::vector<std::string>{"yield", "close"}));
    EXPECT_FALSE(ime.open);
}

// The value 1 opens and 0 closes. The second close is passed on although the fake is closed
// already, so repeated requests are not dropped.
TEST_F(ImeRequestTest, EveryRequestYieldsFirst) {
    SendImeRequest(ime, ImeFunction::SetOpen, 1, RecordingYield());
    SendImeRequest(ime, ImeFunction::SetOpen, 0, RecordingYield());
    SendImeRequest(ime, ImeFunction::SetOpen, 0, RecordingYield());
    EXPECT_EQ(ime.calls,
              (std::vector<std::string>{"yield", "open", "yield", "close", "yield", "close"}));
}

TEST(LetPendingMessagesRunTest, RunsWhatIsWaiting) {
    // A clipboard tick that is due runs inside the request.
    bool ran = false;
    // A zero timer fires only when events are processed, so the flag shows that the call did so.
    QTimer::singleShot(0, [&ran] { ran = true; });
    LetPendingMessagesRun();
    EXPECT_TRUE(ran);
}

TEST(NoInputMethodTest, DoesNothingAndAnswersNothing) {
    NoInputMethod ime;
    SetInputMethod(ime, ImeMode::On, [] {});
    SetInputMethod(ime, ImeMode::Off, [] {});
    EXPECT_EQ(ime.IsOpen(), std::nullopt);
}

TEST(CreateInputMethodServiceTest, WithoutABusGivesTheBackendThatDoesNothing) {
    // A name that was never connected gives a connection object that is not connected, whatever
    // bus the desktop has.
    const QDBusConnection none(QStringLiteral("mojikoro-no-such-connection"));
    ASSERT_FALSE(none.isConnected());
    const auto ime = CreateInputMethodService(none);
    EXPECT_NE(dynamic_cast<NoInputMethod*>(ime.get()), nullptr);
}

// A session bus that accepts the connection and never answers: the window's thread goes
// on while the service's own thread waits for it, and the service works without it.
TEST(CreateInputMethodServiceTest, ASessionBusThatNeverAnswersHoldsUpNothing) {
    const testing::TempDir dir;
    const testing::StandInBus bus(dir.File("bus"), "");
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);  // no IBus either
    unsetenv("IBUS_ADDRESS");
    const auto ime = CreateInputMethodService();
    bool ranDuringTheStall = false;
    QElapsedTimer bound;
    bound.start();
    while (!ranDuringTheStall && bound.elapsed() < 20'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ranDuringTheStall = bus.Accepted() > 0 && bus.StillOpen() > 0;
    }
    EXPECT_TRUE(ranDuringTheStall);
    SetInputMethod(*ime, ImeMode::On, [] {});
    SetInputMethod(*ime, ImeMode::Off, [] {});
    EXPECT_EQ(ime->IsOpen(), std::nullopt);
}

}  // namespace
}  // namespace mojikoro::platform::qt
