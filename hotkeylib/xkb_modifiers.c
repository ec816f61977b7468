// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkeylib/xkb_modifiers.h"

#include <stdlib.h>
#include <xcb/xkb.h>

uint8_t MojidllSelectXkbEvents(xcb_connection_t* c, int* ctrlDown) {
    *ctrlDown = 0;
    xcb_xkb_use_extension_reply_t* use =
        xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), NULL);
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xkb_id);
    const int supported = use != NULL && use->supported && ext != NULL && ext->present;
    free(use);
    if (!supported) return 0;

    xcb_xkb_select_events_details_t details = {0};
    details.affectState = XCB_XKB_STATE_PART_MODIFIER_STATE;
    details.stateDetails = XCB_XKB_STATE_PART_MODIFIER_STATE;
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    const uint16_t mapParts = XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    xcb_xkb_select_events_aux(c, XCB_XKB_ID_USE_CORE_KBD,
                              XCB_XKB_EVENT_TYPE_STATE_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                  XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY,
                              0, 0, mapParts, mapParts, &details);
    /* Read after the selection, so a Ctrl change between the two requests still arrives as an
       event. */
    xcb_xkb_get_state_reply_t* st =
        xcb_xkb_get_state_reply(c, xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD), NULL);
    if (st != NULL) *ctrlDown = (st->mods & XCB_MOD_MASK_CONTROL) != 0;
    free(st);
    /* The extension data belongs to the connection's cache, so unlike the two replies it is not
       freed. */
    return ext->first_event;
}

int MojidllXkbEventKind(const xcb_generic_event_t* ev, int* ctrlDown) {
    /* Every XKB event carries its kind in the second byte. */
    const xcb_xkb_state_notify_event_t* s = (const xcb_xkb_state_notify_event_t*)ev;
    switch (s->xkbType) {
        case XCB_XKB_STATE_NOTIFY:
            *ctrlDown = (s->mods & XCB_MOD_MASK_CONTROL) != 0;
            return MOJIDLL_XKB_CTRL;
        case XCB_XKB_MAP_NOTIFY:
        case XCB_XKB_NEW_KEYBOARD_NOTIFY:
            return MOJIDLL_XKB_KEYMAP;
        default:
            return MOJIDLL_XKB_OTHER;
    }
}
