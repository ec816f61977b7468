// The program's choice of the Qt platform on X11 and Wayland sessions.

#include "platform/qt/session_platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace mojikoro::platform::qt {
namespace {

// A Wayland session is known by the exact type "wayland" or by a Wayland display that is not
// empty. Xcb also needs an X display that is not empty and no platform already chosen.
TEST(SessionPlatform, WaylandSessionsWithAnXDisplayUseXcbUnlessThePlatformIsChosen) {
    using V = std::optional<std::string_view>;
    const V none;
    struct SessionCase {
        const char* name;
        SessionEnvironment env;
        bool xcb;
    };
    // The environment values stand in the order platform, session type, Wayland display, X
    // display. An empty string counts as unset: an empty platform still allows xcb, and an empty X
    // display rules it out. Type "tty" with display "wayland-0" gives true, while "Wayland" with a
    // capital and no Wayland display gives false.
    const std::vector<SessionCase> cases = {
        {"wayland session type", {none, V("wayland"), none, V(":0")}, true},
        {"wayland display only", {none, V("tty"), V("wayland-0"), V(":0")}, true},
        {"both", {none, V("wayland"), V("wayland-0"), V(":1")}, true},
        {"empty platform chooses none", {V(""), V("wayland"), none, V(":0")}, true},
        {"platform chosen by the user",
         {V("wayland"), V("wayland"), V("wayland-0"), V(":0")},
         false},
        {"offscreen chosen", {V("offscreen"), V("wayland"), none, V(":0")}, false},
        {"no X display", {none, V("wayland"), V("wayland-0"), none}, false},
        {"empty X display", {none, V("wayland"), V("wayland-0"), V("")}, false},
        {"X11 session", {none, V("x11"), none, V(":0")}, false},
        {"no session type", {none, none, none, V(":0")}, false},
        {"empty wayland display", {none, V("x11"), V(""), V(":0")}, false},
        {"session type case", {none, V("Wayland"), none, V(":0")}, false},
    };
    for (const SessionCase& c : cases) EXPECT_EQ(WantsXcbPlatform(c.env), c.xcb) << c.name;
}

}  // namespace
}  // namespace mojikoro::platform::qt
