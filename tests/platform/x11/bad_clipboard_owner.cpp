// SPDX-License-Identifier: GPL-3.0-or-later
// A clipboard owner that misbehaves, for the tests of the programs that read the clipboard:
//   silent SECONDS            takes CLIPBOARD and never answers a request
//   retake SECONDS PERIOD_MS  the same, taking CLIPBOARD again every PERIOD_MS
//   incr-die                  offers UTF8_STRING, starts an incremental transfer of 1 MB,
//                             sends one piece and dies
//   many-targets COUNT        lists UTF8_STRING and then COUNT atoms that name nothing in
//                             TARGETS; gives "many targets" as UTF8_STRING
//   whole BYTES               gives BYTES of "a" as UTF8_STRING in one property, no INCR
//   trickle                   starts an incremental transfer of 1 MB and sends one byte a
//                             piece, each within the reader's step limit, for ever
// Prints "ready" once it owns the clipboard.
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/x11/selection_notify.h"
#include "tests/platform/x11/intern_atom.h"

namespace {

xcb_connection_t* c = nullptr;

xcb_atom_t Atom(const char* name) { return mojikoro::testing::InternAtom(c, name); }

// Answers one request: property names where the data was put, and XCB_NONE refuses. The data must
// be in the property before this is called, as the requestor may read it at once.
void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    mojikoro::platform::x11::SendSelectionNotify(c, request, property);
    xcb_flush(c);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool serves =
        mode == "incr-die" || mode == "many-targets" || mode == "whole" || mode == "trickle";
    if (mode != "silent" && mode != "retake" && !serves) {
        std::fprintf(stderr,
                     "usage: bad_clipboard_owner silent SECONDS | retake SECONDS PERIOD_MS | "
                     "incr-die | many-targets COUNT | whole BYTES | trickle\n");
        return 2;
    }
    const long count = argc > 2 ? std::atol(argv[2]) : 0;
    const int seconds = !serves && argc > 2 ? std::atoi(argv[2]) : serves ? 600 : 60;
    const int period = argc > 3 ? std::atoi(argv[3]) : 1000;
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // Two windows, so that each re-take is a change of owner.
    std::array<xcb_window_t, 2> windows{};
    for (xcb_window_t& w : windows) {
        w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    const xcb_atom_t clipboard = Atom("CLIPBOARD"), targets = Atom("TARGETS"),
                     utf8 = Atom("UTF8_STRING"), incr = Atom("INCR");
    int current = 0;
    xcb_set_selection_owner(c, windows[0], clipboard, XCB_CURRENT_TIME);
    xcb_flush(c);
    std::puts("ready");
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    auto nextTake = Clock::now() + std::chrono::milliseconds(period);
    int piecesSent = -1;  // incr-die, trickle: -1 before the transfer
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    auto nextTrickle = Clock::time_point::max();
    while (Clock::now() < end) {
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, 20);
        if (mode == "trickle" && Clock::now() >= nextTrickle) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, utf8, 8, 1, "x");
            xcb_flush(c);
            nextTrickle = Clock::time_point::max();  // until the reader takes it
        }
        if (mode == "retake" && Clock::now() >= nextTake) {
            current = 1 - current;
            xcb_set_selection_owner(c, windows[current], clipboard, XCB_CURRENT_TIME);
            xcb_flush(c);
            nextTake = Clock::now() + std::chrono::milliseconds(period);
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const std::uint8_t type = event->response_type & 0x7F;
            if (serves && type == XCB_SELECTION_REQUEST) {
                const auto& request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
                const bool incremental = mode == "incr-die" || mode == "trickle";
                if (request.target == targets) {
                    std::vector<xcb_atom_t> list = {targets, utf8};
                    // Atoms far above any the server has given out.
                    for (long i = 0; i < count && mode == "many-targets"; ++i)
                        list.push_back(static_cast<xcb_atom_t>(0x10000000 + i));
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor,
                                        request.property, XCB_ATOM_ATOM, 32,
                                        static_cast<std::uint32_t>(list.size()), list.data());
                    Notify(request, request.property);
                } else if (request.target == utf8 && mode == "many-targets") {
                    const std::string text = "many targets";
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor,
                                        request.property, utf8, 8,
                                        static_cast<std::uint32_t>(text.size()), text.data());
                    Notify(request, request.property);
                } else if (request.target == utf8 && mode == "whole") {
                    // Appended a part at a time: one request may hold only so much.
                    const std::vector<char> part(4 << 20, 'a');
                    xcb_delete_property(c, request.requestor, request.property);
                    for (long sent = 0; sent < count;) {
                        const long n = std::min<long>(count - sent, static_cast<long>(part.size()));
                        xcb_change_property(c, XCB_PROP_MODE_APPEND, request.requestor,
                                            request.property, utf8, 8,
                                            static_cast<std::uint32_t>(n), part.data());
                        sent += n;
                    }
                    Notify(request, request.property);
                } else if (request.target == utf8 && incremental && piecesSent < 0) {
                    requestor = request.requestor;
                    property = request.property;
                    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                    xcb_change_window_attributes(c, requestor, XCB_CW_EVENT_MASK, &mask);
                    const std::uint32_t size = 1 << 20;
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, incr, 32, 1,
                                        &size);
                    Notify(request, property);
                    piecesSent = 0;
                } else {
                    Notify(request, XCB_NONE);
                }
            } else if (mode == "trickle" && type == XCB_PROPERTY_NOTIFY) {
                const auto& change = *reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (change.window == requestor && change.atom == property &&
                    change.state == XCB_PROPERTY_DELETE)
                    nextTrickle = Clock::now() + std::chrono::seconds(2);
            } else if (mode == "incr-die" && type == XCB_PROPERTY_NOTIFY) {
                const auto& change = *reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (change.window == requestor && change.atom == property &&
                    change.state == XCB_PROPERTY_DELETE) {
                    if (piecesSent == 1) _exit(0);  // in the middle of the transfer
                    const std::vector<char> piece(64 * 1024, 'x');
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, utf8, 8,
                                        static_cast<std::uint32_t>(piece.size()), piece.data());
                    xcb_flush(c);
                    ++piecesSent;
                }
            }
            std::free(event);
        }
    }
    xcb_disconnect(c);
    return 0;
}
