// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exports of libmojidll.so. The main program opens the library with dlopen and looks
// these up by name; the declarations are here for the types.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Exit procedure: does nothing (in particular it leaves the hook alone).
int16_t WEP(int16_t exitType);
// key: virtual-key code (A-Z as upper-case character code, 0-9), 0 releases the hotkey.
// window: the X window id that receives the focus and the characters 9 and 14.
int16_t SETHOTKEYS(int16_t key, uint32_t window);
// The hook procedure, called by the library's own hook host for Ctrl and the registered key.
int32_t HOTKEY(int16_t code, uint16_t wParam, uint32_t lParam);

typedef int16_t (*SetHotkeysFn)(int16_t key, uint32_t window);

#ifdef __cplusplus
}
#endif
