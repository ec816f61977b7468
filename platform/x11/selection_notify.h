// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The owner's answer to a selection request, with xcb: property None refuses it (ICCCM).

#include <xcb/xcb.h>

#include <array>
#include <cstring>

namespace mojikoro::platform::x11 {

inline void SendSelectionNotify(xcb_connection_t* c, const xcb_selection_request_event_t& request,
                                xcb_atom_t property) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    // xcb_send_event sends 32 bytes, more than the struct holds.
    std::array<char, 32> buffer{};
    std::memcpy(buffer.data(), &notify, sizeof notify);
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, buffer.data());
}

}  // namespace mojikoro::platform::x11
