/*
 * Checks that requests to open or close the input method first let waiting messages run, and which
 * backend is made without a bus. The request tests use a fake that records calls, so no input
 * method or bus is needed.
 */
#include "platform/qt/input_method.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>
#include <string>
#include <vector>

#include "tests/doubles/fake_services.h"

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

}  // namespace
}  // namespace mojikoro::platform::qt
