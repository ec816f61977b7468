// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the window manager's ping (_NET_WM_PING) against a window for a while and reports
// the slowest answer. Exits 1 when an answer took longer than the limit or never came.
// Usage: wm_ping_probe WINDOW_ID SECONDS LIMIT_MS
#include <poll.h>
#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The 0 lets the server create a name it does not know yet. A failed request gives a null reply
// and so None; free accepts the null.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

}  // namespace

// Status 2 stands for wrong usage or a display that cannot be reached or is lost, which keeps it
// apart from a slow window.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: wm_ping_probe WINDOW_ID SECONDS LIMIT_MS\n");
        return 2;
    }
    // Base 0 takes the id in decimal or, with 0x in front, in hexadecimal.
    const auto window = static_cast<xcb_window_t>(std::stoul(argv[1], nullptr, 0));
    const int seconds = std::atoi(argv[2]);
    const long limit = std::atol(argv[3]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The answer goes to the root window, for whoever watches its structure.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Many clients may select these events on the root at once, so this works beside a running
    // window manager.
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS"), ping = Atom(c, "_NET_WM_PING");

    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    long slowest = 0;
    int pings = 0;
    // Each ping has its own stamp, by which its answer is recognised.
    for (std::uint32_t stamp = 1; Clock::now() < end; ++stamp) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = ping;
        message.data.data32[1] = stamp;
        message.data.data32[2] = window;
        // xcb_send_event reads exactly 32 bytes, the size of each X event on the wire.
        std::array<char, 32> buffer{};
        std::memcpy(buffer.data(), &message, sizeof message);
        const auto sent = Clock::now();
        // With no event mask the server delivers the message to the client that created the
        // window.
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, buffer.data());
        xcb_flush(c);
        bool answered = false;
        // Waits well past the limit, so a late answer is measured rather than missed.
        while (!answered && Clock::now() - sent < std::chrono::seconds(15)) {
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            // Wakes as soon as data arrives; the 10 ms only bound the wait between looks at the
            // clock.
            poll(&fd, 1, 10);
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                    const auto& reply = *reinterpret_cast<xcb_client_message_event_t*>(event);
                    // The root gets messages of other kinds too, so type, protocol and stamp must
                    // all match.
                    answered = reply.type == protocols && reply.data.data32[0] == ping &&
                               reply.data.data32[1] == stamp;
                }
                std::free(event);
                // Events still in the queue are left for the next ping, where their stamps will
                // not match.
                if (answered) break;
            }
            // A lost connection would otherwise look like a window that does not answer.
            if (xcb_connection_has_error(c) != 0) {
                xcb_disconnect(c);
                return 2;
            }
        }
        // Fractions are cut off: 99.9 ms counts as 99.
        const long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
        if (!answered) {
            std::printf("ping %u never answered\n", stamp);
            xcb_disconnect(c);
            return 1;
        }
        slowest = std::max(slowest, ms);
        ++pings;
        // Without descriptors poll is just a pause, 50 ms between an answer and the next ping.
        poll(nullptr, 0, 50);
    }
    std::printf("pings %d slowest %ld ms\n", pings, slowest);
    xcb_disconnect(c);
    // The limit itself still passes: with 200, a slowest answer of 200 ms gives 0 and one of 201
    // gives 1.
    return slowest <= limit ? 0 : 1;
}
