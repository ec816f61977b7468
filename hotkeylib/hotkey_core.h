// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hotkey library's state and its two routines, over a HookHost. The exported C
// functions (mojidll.cpp) run these on the one shared state with the X11 host.

#include <cstdint>
#include <string>
#include <string_view>

#include "hotkeylib/hook_host.h"

namespace mojikoro::hotkeylib {

inline constexpr std::uint16_t VK_CONTROL = 0x11;
inline constexpr std::int16_t HC_ACTION = 0;
inline constexpr std::int16_t HC_NOREMOVE = 3;
inline constexpr std::uint32_t KEY_UP_BIT = 0x80000000u;  // lParam bit 31: key coming up

struct SharedState {
    std::int16_t HotkeyCode = 0;     // virtual-key code of the registered key; 0 = none
    std::uint32_t TargetWindow = 0;  // X window id: 32 bits wide, unlike a 16-bit handle
    std::uint32_t HookHandle = 0;    // 0 = never installed
    std::int16_t CtrlDown = 0;       // 1 while the hook has seen Ctrl down
};

// -1 when this call installed a hook, 0 when the installation failed. When nothing was
// to be done (same key, or a release) the present state: -1 while a hook is installed.
std::int16_t SetHotkeys(SharedState& s, HookHost& host, std::int16_t key, std::uint32_t window);

// The hook procedure: 0 lets the keystroke through, 1 discards it.
std::int32_t Hotkey(SharedState& s, HookHost& host, std::int16_t code, std::uint16_t wParam,
                    std::uint32_t lParam);

std::string FaultText(std::string_view what);

}  // namespace mojikoro::hotkeylib
