// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/session_platform.h"

#include <QByteArray>
#include <QtGlobal>
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/ime_bus.h"

namespace mojikoro::platform::qt {
namespace {

bool Given(const std::optional<std::string_view>& value) { return value && !value->empty(); }

std::optional<std::string_view> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string_view(value);
}

}  // namespace

bool WantsXcbPlatform(const SessionEnvironment& env) {
    if (Given(env.QtQpaPlatform)) return false;
    // An unset type compares unequal to "wayland", so the display variable alone can still decide.
    const bool wayland =
        env.XdgSessionType == std::string_view("wayland") || Given(env.WaylandDisplay);
    return wayland && Given(env.Display);
}

void PreferXcbOnWayland() {
    const SessionEnvironment env{Variable("QT_QPA_PLATFORM"), Variable("XDG_SESSION_TYPE"),
                                 Variable("WAYLAND_DISPLAY"), Variable("DISPLAY")};
    // The views in env point into the environment, so they are not used after this write.
    if (WantsXcbPlatform(env)) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

bool LeaveOutASilentSessionBus() {
    const std::string address = SessionBusAddress();
    if (address.empty() || BusAnswers(address, std::chrono::seconds(1))) return false;
    // libdbus knows no such transport, so every connection fails without waiting.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArrayLiteral("disabled:"));
    return true;
}

}  // namespace mojikoro::platform::qt
