#pragma once
/* XKB modifier-state events for the hook host. In C because <xcb/xkb.h> names a field
   "explicit", which C++ cannot compile. */

#include <stdint.h>
#include <xcb/xcb.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Selects modifier-state changes of the core keyboard (no keys, only the modifiers).
   Returns the extension's first event code and sets *ctrlDown from the present state;
   0 when the server has no XKB. */
uint8_t MojidllSelectModifierEvents(xcb_connection_t* c, int* ctrlDown);

/* For an event of the extension: 1 and *ctrlDown when it is a modifier-state event. */
int MojidllCtrlOfEvent(const xcb_generic_event_t* ev, int* ctrlDown);

#ifdef __cplusplus
}
#endif
