// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Qt platform the program runs on. On a Wayland session it goes through XWayland (xcb):
// Wayland hands the clipboard only to the focused window, and a clipboard watcher must see
// every change.

#include <optional>
#include <string_view>

namespace mojikoro::platform::qt {

// The session's variables; nothing for a variable that is not set.
struct SessionEnvironment {
    std::optional<std::string_view> QtQpaPlatform;   // QT_QPA_PLATFORM
    std::optional<std::string_view> XdgSessionType;  // XDG_SESSION_TYPE
    std::optional<std::string_view> WaylandDisplay;  // WAYLAND_DISPLAY
    std::optional<std::string_view> Display;         // DISPLAY
};

// True when QT_QPA_PLATFORM should be set to "xcb": the user has not chosen a platform
// (an empty value chooses none), the session is Wayland (by its type or by a Wayland
// display), and an X display is there to use.
bool WantsXcbPlatform(const SessionEnvironment& env);

// Sets QT_QPA_PLATFORM=xcb in this process when WantsXcbPlatform says so. Call before the
// QApplication is made.
void PreferXcbOnWayland();

// A session bus that accepts connections and never answers would hold up Qt's own uses of
// it on the window's thread (the desktop's global menu bar, the accessibility bridge), each
// for as long as it likes. When the bus does not answer within a second, the process goes
// on without one: its address is replaced by one that fails at once. Call before the
// QApplication is made. True when the bus was left out.
bool LeaveOutASilentSessionBus();

}  // namespace mojikoro::platform::qt
