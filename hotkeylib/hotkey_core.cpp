// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkeylib/hotkey_core.h"

#include <exception>

#include "hotkeylib/hotkey_message.h"

namespace mojikoro::hotkeylib {
namespace {

std::int16_t PresentState(const SharedState& s) {
    return (s.HotkeyCode != 0 && s.HookHandle != 0) ? -1 : 0;
}

}  // namespace

std::string FaultText(std::string_view what) {
    std::string text = "Exception: ";
    text += what;
    text += "occurred in Mojidll.dll";
    return text;
}

std::int16_t SetHotkeys(SharedState& s, HookHost& host, std::int16_t key, std::uint32_t window) {
    try {
        if (key == s.HotkeyCode) return PresentState(s);
        if (key == 0) {
            host.RemoveHook(s.HookHandle);
            s.HotkeyCode = 0;  // HookHandle keeps its old value
            return 0;
        }
        host.RemoveHook(s.HookHandle);
        s.TargetWindow = window;
        s.HookHandle = host.InstallHook(key);
        s.CtrlDown = 0;
        if (s.HookHandle == 0) return 0;  // HotkeyCode keeps its old value
        s.HotkeyCode = key;
        return -1;
    } catch (const std::exception& e) {
        host.ShowFault(FaultText(e.what()));
        return 0;
    }
}

std::int32_t Hotkey(SharedState& s, HookHost& host, std::int16_t code, std::uint16_t wParam,
                    std::uint32_t lParam) {
    try {
        std::int32_t result = host.IsInputMethodOpen() ? 1 : 0;
        if (code == HC_NOREMOVE) result = 1;
        if (wParam == VK_CONTROL) s.CtrlDown = (lParam & KEY_UP_BIT) ? 0 : 1;
        if (s.HotkeyCode != 0 && wParam == static_cast<std::uint16_t>(s.HotkeyCode) &&
            s.CtrlDown == 1) {
            host.SetFocus(s.TargetWindow);
            if (const int character = HotkeyCharacter(s.HotkeyCode); character != 0) {
                result = 1;
                host.PostChar(s.TargetWindow, character);
            }
        }
        // A passive grab has no further hooks behind it: passing the key on is the
        // host's replay of the key itself, so there is no next hook to call.
        return result;
    } catch (const std::exception& e) {
        host.ShowFault(FaultText(e.what()));
        return 0;
    }
}

}  // namespace mojikoro::hotkeylib
