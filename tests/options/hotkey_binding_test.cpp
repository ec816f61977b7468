// SPDX-License-Identifier: GPL-3.0-or-later
// The program's side of the hotkey: opening libmojidll.so, and the client message that
// comes back from it.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

#include "options/hotkey_char_filter.h"
#include "options/hotkey_library.h"
#include "tests/doubles/fake_services.h"

namespace mojikoro::options {
namespace {

TEST(DlopenHotkeyLibrary, MissingLibraryIsReportedByFileNameAndTheProgramGoesOn) {
    testing::FakeMessages messages;
    DlopenHotkeyLibrary library(messages, {"/nonexistent/libmojidll.so", "libmojidll-absent.so"});
    // Both paths fail, yet the user gets one message for the whole list, not one for each path.
    // The empty result is how the caller learns that no library answered.
    EXPECT_EQ(library.SetHotkeys(0x4E, 1), std::nullopt);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("libmojidll.so"), std::string::npos);
    EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Exclamation);
}

TEST(DlopenHotkeyLibrary, BuiltLibraryIsOpenedAtTheFirstCall) {
    testing::FakeMessages messages;
    // The first path fails and the second opens. As long as one path works, the failures before it
    // stay silent.
    DlopenHotkeyLibrary library(messages, {"/nonexistent/libmojidll.so", MOJIDLL_PATH});
    EXPECT_EQ(library.SetHotkeys(0, 0), std::optional<std::int16_t>(0));
    EXPECT_TRUE(messages.shown.empty());
}

class CharFilterTest : public ::testing::Test {
  protected:
    // The filter takes the atom as an argument, so a made-up value serves and no X server is
    // needed to intern one.
    static constexpr std::uint32_t kAtom = 0x1f3;
    CharFilterTest()
        : text1(new QLineEdit(&window)),
          other(new QLineEdit(&window)),
          filter(
              &window, text1, [this](int c) { got.push_back(c); }, kAtom) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(text1);
        layout->addWidget(other);
        // The focus starts elsewhere, so a move to text1 can be seen.
        other->setFocus();
    }
    bool Send(std::uint32_t type, std::uint32_t windowId, int character) {
        xcb_client_message_event_t ev{};
        // The high bit marks an event sent by a client. The filter must look past it to recognise
        // the client message.
        ev.response_type = XCB_CLIENT_MESSAGE | 0x80;  // sent by another client
        ev.format = 32;
        ev.window = windowId;
        ev.type = type;
        ev.data.data32[0] = static_cast<std::uint32_t>(character);
        return filter.nativeEventFilter("xcb_generic_event_t", &ev, nullptr);
    }
    std::uint32_t Id() { return static_cast<std::uint32_t>(window.winId()); }
    // The activation is delivered directly. The event loop then runs once for work the filter may
    // have queued.
    void Activate() {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&window, &activate);
        QCoreApplication::processEvents();
    }

    QWidget window;
    QLineEdit* text1;
    QLineEdit* other;
    std::vector<int> got;
    // Declared last because its constructor takes the window and text1, and members are built in
    // the order of declaration.
    HotkeyCharFilter filter;
};

TEST_F(CharFilterTest, CharactersWaitForActivationThenFocusText1) {
    // Character 0 asks for the focus and types nothing, so the two 14s are all that arrive.
    // Running the event loop does not release them; the activation does.
    EXPECT_TRUE(Send(kAtom, Id(), 0));
    EXPECT_TRUE(Send(kAtom, Id(), 14));
    EXPECT_TRUE(Send(kAtom, Id(), 14));
    QCoreApplication::processEvents();
    EXPECT_TRUE(got.empty());
    Activate();
    EXPECT_EQ(got, (std::vector<int>{14, 14}));
    EXPECT_EQ(window.focusWidget(), text1);
    Activate();  // nothing left over
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(CharFilterTest, FocusRequestAloneTypesNothing) {
    Send(kAtom, Id(), 0);
    Activate();
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(window.focusWidget(), text1);
}

TEST_F(CharFilterTest, OtherMessagesAndCharactersAreLeftAlone) {
    EXPECT_FALSE(Send(kAtom + 1, Id(), 14));
    EXPECT_FALSE(Send(kAtom, Id() + 1, 14));
    // The message is consumed because atom and window match, but 65 is dropped: it is not typed
    // later, nor does it move the focus.
    EXPECT_TRUE(Send(kAtom, Id(), 65));  // ours, but no character the hotkey sends
    Activate();
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(window.focusWidget(), other);
}

// The offscreen platform offers an X11 interface without a connection: no filter, no crash.
TEST(CharFilterInstall, WithoutAnX11ConnectionInstallsNothing) {
    QWidget window;
    auto* text1 = new QLineEdit(&window);
    int typed = 0;
    EXPECT_EQ(HotkeyCharFilter::Install(&window, text1, [&typed](int) { ++typed; }), nullptr);
    EXPECT_EQ(typed, 0);
}

}  // namespace
}  // namespace mojikoro::options
