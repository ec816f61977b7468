// SPDX-License-Identifier: GPL-3.0-or-later
// A small X client for the hotkey end-to-end test: it owns one window, registers the hotkey
// for it with libmojidll.so, and prints what reaches the window ("focus-in", "char N").
// Usage: hotkey_target KEY SECONDS. Ends after SECONDS or on SIGTERM, releasing the hotkey.

#include <poll.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hotkeylib/hotkey_message.h"
#include "hotkeylib/mojidll.h"

namespace {

// The signal handler just sets this flag, of a type that a handler may write; the main loop reads
// it at each turn.
volatile sig_atomic_t stopRequested = 0;
void OnTerm(int) { stopRequested = 1; }

// Asks the server for the number of a name and waits for the answer. The 0 after the connection
// has the atom created if it does not exist yet, so it does not matter which client asks first.
// Without a reply the result is 0.
xcb_atom_t Intern(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r != nullptr ? r->atom : 0;
    std::free(r);
    return atom;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hotkey_target KEY SECONDS\n");
        return 2;
    }
    // The first character of KEY is the key code: "A" gives 65.
    const auto key = static_cast<int16_t>(argv[1][0]);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    signal(SIGTERM, OnTerm);

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) return 3;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    // The values stand in the order of their mask bits, back pixel before event mask, as X
    // requires.
    const uint32_t values[] = {screen->white_pixel,
                               XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char title[] = "hotkey-target";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    xcb_map_window(c, w);
    xcb_flush(c);
    const xcb_atom_t charAtom = Intern(c, mojikoro::hotkeylib::HotkeyMessageAtom);

    bool registered = false;
    while (!stopRequested && std::chrono::steady_clock::now() < deadline) {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
            // The top bit marks an event that came through SendEvent. With it masked off, a client
            // message that arrives as 0xA1 reads as 33, XCB_CLIENT_MESSAGE.
            switch (ev->response_type & 0x7f) {
                case XCB_MAP_NOTIFY:
                    // A window can be mapped again later; the hotkey is registered at the first
                    // time alone.
                    if (!registered) {
                        registered = true;
                        std::printf("window %u\nregistered %d\n", w, SETHOTKEYS(key, w));
                    }
                    break;
                case XCB_FOCUS_IN:
                    std::printf("focus-in\n");
                    break;
                case XCB_CLIENT_MESSAGE: {
                    const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(ev);
                    if (m->type == charAtom) std::printf("char %u\n", m->data.data32[0]);
                    break;
                }
                default:
                    break;
            }
            std::fflush(stdout);
            std::free(ev);
        }
        if (xcb_connection_has_error(c) != 0) break;
        // The queue was emptied above, so this waits for new data from the server. After at most
        // 100 ms the flag and the deadline are looked at again.
        pollfd fd = {xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, 100);
    }
    // Key 0 releases. The deadline, SIGTERM and a lost connection all lead here.
    std::printf("released %d\n", SETHOTKEYS(0, 0));
    xcb_disconnect(c);
    return 0;
}
