// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
/* XKB events for the hook host: the Ctrl state and changes of the keyboard map. In C because
   <xcb/xkb.h> names a field "explicit", which C++ cannot compile. */

#include <stdint.h>
#include <xcb/xcb.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Selects modifier-state changes (the modifiers only, no keys) and keyboard map changes of
   the core keyboard. A client that uses XKB gets no core MappingNotify for a new keyboard
   map, so these stand in for it. Returns the extension's first event code and sets
   *ctrlDown from the present state; 0 when the server has no XKB. */
uint8_t MojidllSelectXkbEvents(xcb_connection_t* c, int* ctrlDown);

enum { MOJIDLL_XKB_OTHER = 0, MOJIDLL_XKB_CTRL = 1, MOJIDLL_XKB_KEYMAP = 2 };
/* For an event of the extension: what it tells, and *ctrlDown for MOJIDLL_XKB_CTRL. */
int MojidllXkbEventKind(const xcb_generic_event_t* ev, int* ctrlDown);

#ifdef __cplusplus
}
#endif
