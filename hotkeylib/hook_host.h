// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the hotkey library needs from the desktop: a keyboard hook for one Ctrl+key
// combination, moving the focus, handing a character to a window, and asking the input
// method whether it is open. The X11 implementation is x11_hook_host.h; tests use a double.

#include <cstdint>
#include <string_view>

namespace mojikoro::hotkeylib {

class HookHost {
  public:
    virtual ~HookHost() = default;
    // Starts reporting Ctrl and Ctrl+key (key: virtual-key code, A-Z or 0-9) to the hook
    // procedure. Returns a non-zero handle, or 0 when the hook cannot be installed.
    virtual std::uint32_t InstallHook(std::int16_t key) = 0;
    // Stops the hook of that handle; any other value (0, an old handle) is ignored.
    virtual void RemoveHook(std::uint32_t handle) = 0;
    virtual void SetFocus(std::uint32_t window) = 0;
    // Hands the window the character as if it had been typed there (9 or 14).
    virtual void PostChar(std::uint32_t window, int character) = 0;
    virtual bool IsInputMethodOpen() = 0;
    // The library has no window of its own: a fault is reported through the host.
    virtual void ShowFault(std::string_view text) = 0;
};

}  // namespace mojikoro::hotkeylib
