// SPDX-License-Identifier: GPL-3.0-or-later
// A clipboard manager for the tests of a program's hand-over at its end: owns
// CLIPBOARD_MANAGER; on SAVE_TARGETS with a real timestamp (ICCCM: never CurrentTime) it
// reads the list of targets to save, fetches UTF8_STRING from the CLIPBOARD's owner (INCR
// too), writes the text to SAVED_FILE, takes the CLIPBOARD itself and answers SAVE_TARGETS.
// It then offers the saved text (TARGETS and UTF8_STRING, when one request holds it) until
// it is ended.
//   clipboard_manager_standin SAVED_FILE
// Prints "ready" once it owns CLIPBOARD_MANAGER.
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/x11/selection_notify.h"
#include "tests/platform/x11/intern_atom.h"

namespace {

xcb_connection_t* c = nullptr;

xcb_atom_t Atom(const char* name) { return mojikoro::testing::InternAtom(c, name); }

// Type None with no bytes stands for a property that is not there or could not be read.
struct Got {
    xcb_atom_t type = XCB_NONE;
    std::string bytes;
};

// Reads a whole property in one request. The length counts units of 4 bytes, so 1 << 28 allows 1
// GiB, and the server deletes the property on request only when nothing of it is left unread.
Got Take(xcb_window_t window, xcb_atom_t property, bool remove) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c,
                               xcb_get_property(c, remove ? 1 : 0, window, property,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 28),
                               nullptr);
    Got got;
    if (reply == nullptr) return got;
    got.type = reply->type;
    got.bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return got;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipboard_manager_standin SAVED_FILE\n");
        return 2;
    }
    const std::string savedFile = argv[1];
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    // Pieces of an incremental transfer show up as changes of a property on this window.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &mask);
    const xcb_atom_t manager = Atom("CLIPBOARD_MANAGER"), saveTargets = Atom("SAVE_TARGETS"),
                     clipboard = Atom("CLIPBOARD"), targets = Atom("TARGETS"),
                     utf8 = Atom("UTF8_STRING"), incr = Atom("INCR"), data = Atom("STANDIN_DATA");
    xcb_set_selection_owner(c, window, manager, XCB_CURRENT_TIME);
    xcb_flush(c);
    std::puts("ready");
    std::fflush(stdout);

    // Kept as a copy, because the event it came in is freed long before the answer is sent.
    xcb_selection_request_event_t save{};  // the SAVE_TARGETS request being answered
    // saving lasts from an accepted request to its answer, inPieces while INCR pieces are still
    // due, and saved from the first stored text on.
    bool saving = false, inPieces = false, saved = false;
    std::string text;
    // Ends when the connection breaks, which gives a null event.
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const std::uint8_t type = event->response_type & 0x7F;
        bool fetched = false;
        if (type == XCB_SELECTION_REQUEST) {
            const auto& request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
            // Stays None, a refusal, unless a branch below puts data in the requestor's property.
            // A second SAVE_TARGETS during a save is refused this way too.
            xcb_atom_t answer = XCB_NONE;
            if (request.selection == manager && request.target == saveTargets && !saving) {
                // Only a request that names UTF8_STRING among the targets to save, at a real
                // time, is taken.
                const Got list = Take(request.requestor, request.property, false);
                // Whole atoms only: 12 bytes give 3. They are copied out because the string's
                // bytes need not be aligned for atoms.
                std::vector<xcb_atom_t> atoms(list.bytes.size() / sizeof(xcb_atom_t));
                std::memcpy(atoms.data(), list.bytes.data(), atoms.size() * sizeof(xcb_atom_t));
                if (list.type == XCB_ATOM_ATOM && request.time != XCB_CURRENT_TIME &&
                    std::find(atoms.begin(), atoms.end(), utf8) != atoms.end()) {
                    save = request;
                    saving = true;
                    text.clear();
                    // The owner is to put the text in the data property of this window and then
                    // report with a SelectionNotify, handled below.
                    xcb_convert_selection(c, window, clipboard, utf8, data, XCB_CURRENT_TIME);
                    xcb_flush(c);
                    // No answer yet: that waits until the text is saved. The continue skips both
                    // the refusal and the free at the end of the loop, so the event is freed here.
                    std::free(event);
                    continue;
                }
            } else if (request.selection == clipboard && saved && request.target == targets) {
                const std::array<xcb_atom_t, 2> offered = {targets, utf8};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                    XCB_ATOM_ATOM, 32, 2, offered.data());
                answer = request.property;
            } else if (request.selection == clipboard && saved && request.target == utf8 &&
                       text.size() <= 64 * 1024) {
                // Sent in one property only, so a saved text above 65536 bytes is refused.
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                    utf8, 8, static_cast<std::uint32_t>(text.size()), text.data());
                answer = request.property;
            }
            mojikoro::platform::x11::SendSelectionNotify(c, request, answer);
            xcb_flush(c);
        } else if (type == XCB_SELECTION_NOTIFY && saving) {
            const auto& notify = *reinterpret_cast<xcb_selection_notify_event_t*>(event);
            // The owner refused or there is none, so the save is refused in turn and a new one may
            // start.
            if (notify.property == XCB_NONE) {
                mojikoro::platform::x11::SendSelectionNotify(c, save, XCB_NONE);
                saving = false;
            } else {
                // Reading deletes the property: for INCR that asks for the first piece.
                const Got got = Take(window, data, true);
                // An INCR property holds only a size, so its bytes are not kept as text.
                inPieces = got.type == incr;
                if (!inPieces) text = got.bytes;
                fetched = !inPieces;
            }
            xcb_flush(c);
        } else if (type == XCB_PROPERTY_NOTIFY && saving && inPieces) {
            // Deleting the property in Take also raises an event here, so only new values count.
            // The new value that announces INCR arrives before the SelectionNotify, while inPieces
            // is still false, and is passed over.
            const auto& change = *reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (change.window == window && change.atom == data &&
                change.state == XCB_PROPERTY_NEW_VALUE) {
                const Got piece = Take(window, data, true);
                text += piece.bytes;
                // An empty piece ends the transfer: pieces of 65536, 4464 and 0 bytes make a text
                // of 70000.
                inPieces = !piece.bytes.empty();
                fetched = !inPieces;
            }
            xcb_flush(c);
        }
        if (fetched) {
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the requestor hears of it.
            std::ofstream(savedFile, std::ios::binary) << text;
            // Taken before the answer, since the program may exit as soon as it has one and the
            // text must then have an owner.
            xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
            mojikoro::platform::x11::SendSelectionNotify(c, save, save.property);
            xcb_flush(c);
            saving = false;
            saved = true;
        }
        std::free(event);
    }
    xcb_disconnect(c);
    return 0;
}
