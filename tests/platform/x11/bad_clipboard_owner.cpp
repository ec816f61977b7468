// A clipboard owner that misbehaves, for the tests of the programs that read the clipboard:
//   silent SECONDS            takes CLIPBOARD and never answers a request
//   retake SECONDS PERIOD_MS  the same, taking CLIPBOARD again every PERIOD_MS
//   incr-die                  offers UTF8_STRING, starts an incremental transfer of 1 MB,
//                             sends one piece and dies
// Prints "ready" once it owns the clipboard.
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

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
    if (mode != "silent" && mode != "retake" && mode != "incr-die") {
        std::fprintf(
            stderr,
            "usage: bad_clipboard_owner silent SECONDS | retake SECONDS PERIOD_MS | incr-die\n");
        return 2;
    }
    // incr-die is given no time, so it gets these 60 seconds and ends by itself when nobody asks
    // for the text.
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    const int period = argc > 3 ? std::atoi(argv[3]) : 1000;
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // Two windows, so that each re-take is a change of owner.
    std::array<xcb_window_t, 2> windows{};
    // The windows are never mapped; they serve only as selection owners.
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
    // The request for ownership is flushed first, so whoever reads "ready" can count on it having
    // been sent. Standard output is buffered when it is a pipe, hence the second flush.
    std::puts("ready");
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    auto nextTake = Clock::now() + std::chrono::milliseconds(period);
    // 0 once the transfer is announced, 1 once the only piece is sent.
    int piecesSent = -1;  // incr-die: -1 before the transfer
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    while (Clock::now() < end) {
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        // The 20 ms limit keeps the end time and the next take on schedule when no event arrives.
        poll(&fd, 1, 20);
        if (mode == "retake" && Clock::now() >= nextTake) {
            // Alternates between window 0 and window 1.
            current = 1 - current;
            xcb_set_selection_owner(c, windows[current], clipboard, XCB_CURRENT_TIME);
            xcb_flush(c);
            nextTake = Clock::now() + std::chrono::milliseconds(period);
        }
        // Empties the queue completely: xcb may have read several events from the socket already,
        // and poll would not report those again.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            // The top bit only marks an event sent by another client. In the silent and retake
            // modes events are just taken off the queue and freed, which leaves each request
            // unanswered.
            const std::uint8_t type = event->response_type & 0x7F;
            if (mode == "incr-die" && type == XCB_SELECTION_REQUEST) {
                const auto& request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
                if (request.target == targets) {
                    const std::array<xcb_atom_t, 2> list = {targets, utf8};
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor,
                                        request.property, XCB_ATOM_ATOM, 32, 2, list.data());
                    Notify(request, request.property);
                } else if (request.target == utf8 && piecesSent < 0) {
                    requestor = request.requestor;
                    property = request.property;
                    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                    // The deletions on the requestor's window drive the transfer, so they must be
                    // watched before the answer goes out; otherwise the first could be missed.
                    // Event masks are kept per client, so the requestor's own stays as it is.
                    xcb_change_window_attributes(c, requestor, XCB_CW_EVENT_MASK, &mask);
                    // An INCR property holds a size in bytes, here 1048576, and not the text.
                    const std::uint32_t size = 1 << 20;
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, incr, 32, 1,
                                        &size);
                    Notify(request, property);
                    piecesSent = 0;
                } else {
                    // Any other target is refused, and so is a second request for UTF8_STRING once
                    // a transfer has begun.
                    Notify(request, XCB_NONE);
                }
            } else if (mode == "incr-die" && type == XCB_PROPERTY_NOTIFY) {
                const auto& change = *reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (change.window == requestor && change.atom == property &&
                    change.state == XCB_PROPERTY_DELETE) {
                    // The first deletion, of the INCR property, brings the piece of 65536 bytes;
                    // the second asks for more and ends the process instead. The server then
                    // closes the connection and destroys the windows, with no empty piece to
                    // finish the transfer.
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
