// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/window_stacking.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace mojikoro::platform::qt {

namespace {

// EWMH: the action words of a _NET_WM_STATE message and its source (a normal program).
constexpr std::uint32_t kNetWmStateRemove = 0;
constexpr std::uint32_t kNetWmStateAdd = 1;
constexpr std::uint32_t kSourceApplication = 1;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window) {
    const Reply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
}

void AskWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmState,
                      xcb_atom_t above, bool on) {
    const xcb_window_t root = RootOf(c, window);
    if (root == XCB_WINDOW_NONE) {
        return;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = netWmState;
    event.data.data32[0] = on ? kNetWmStateAdd : kNetWmStateRemove;
    event.data.data32[1] = above;
    event.data.data32[2] = 0;
    event.data.data32[3] = kSourceApplication;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// Before mapping, the property is the window's own; Qt merges its own states into it.
void SetStateProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmState,
                      xcb_atom_t above, bool on) {
    std::vector<xcb_atom_t> states;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const auto bytes = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
        states.assign(values, values + bytes / sizeof(xcb_atom_t));
    }
    std::erase(states, above);
    if (on) {
        states.push_back(above);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
}

}  // namespace

void SetStaysAbove(QWidget& window, bool above) {
    // The offscreen platform offers the X11 interface too, without a connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
        x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.window()->winId());
    const xcb_atom_t netWmState = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t aboveAtom = Atom(c, "_NET_WM_STATE_ABOVE");
    if (netWmState == XCB_ATOM_NONE || aboveAtom == XCB_ATOM_NONE) {
        return;
    }
    // A window just shown is fine too: its map request went out on this connection before the
    // message, so the window manager has taken the window on when it reads the message.
    if (window.window()->isVisible()) {
        AskWindowManager(c, id, netWmState, aboveAtom, above);
    } else {
        SetStateProperty(c, id, netWmState, aboveAtom, above);
    }
    xcb_flush(c);
}

}  // namespace mojikoro::platform::qt
