// SPDX-License-Identifier: GPL-3.0-or-later
// The exports of libmojidll.so over the one shared state and the X11 hook host.

#include "hotkeylib/mojidll.h"

#include <mutex>

#include "hotkeylib/hotkey_core.h"
#include "hotkeylib/x11_hook_host.h"

namespace {

using mojikoro::hotkeylib::SharedState;
using mojikoro::hotkeylib::X11HookHost;

// Declared in this order so that the host (and its thread) goes first at unload.
std::mutex Lock;  // SETHOTKEYS and the hook never run at the same time
SharedState Shared;
X11HookHost Host([](std::int16_t code, std::uint16_t wParam, std::uint32_t lParam) {
    return HOTKEY(code, wParam, lParam);
});

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int16_t WEP(int16_t) { return 1; }

__attribute__((visibility("default"))) int16_t SETHOTKEYS(int16_t key, uint32_t window) {
    std::lock_guard guard(Lock);
    return mojikoro::hotkeylib::SetHotkeys(Shared, Host, key, window);
}

__attribute__((visibility("default"))) int32_t HOTKEY(int16_t code, uint16_t wParam,
                                                      uint32_t lParam) {
    std::lock_guard guard(Lock);
    return mojikoro::hotkeylib::Hotkey(Shared, Host, code, wParam, lParam);
}

}  // extern "C"
