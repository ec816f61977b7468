// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hook host on X11. It holds a passive grab of Ctrl plus the one registered key (with
// the NumLock, CapsLock and ScrollLock variants, since grabs match modifiers exactly) on
// the root window, in sync keyboard mode: the hook's result decides whether the frozen
// key is swallowed or replayed to the focused program. Ctrl comes from XKB modifier-state
// events. Nothing else of the user's typing ever reaches this process through it.
//
// It has its own X connection and thread, because a sync grab freezes the keyboard until
// the key is answered, whatever the main program's event loop is doing. For the same reason
// a terminal stop (SIGTSTP) is carried out by that thread: it lets go of the grab, stops the
// process, and takes the grab again when the process is continued.

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "hotkeylib/fcitx5_state.h"
#include "hotkeylib/hook_host.h"

namespace mojikoro::hotkeylib {

class X11HookHost final : public HookHost {
  public:
    using HookProc =
        std::function<std::int32_t(std::int16_t code, std::uint16_t wParam, std::uint32_t lParam)>;

    // Connects to the display only at the first InstallHook.
    explicit X11HookHost(HookProc hook);
    ~X11HookHost() override;
    X11HookHost(const X11HookHost&) = delete;
    X11HookHost& operator=(const X11HookHost&) = delete;

    std::uint32_t InstallHook(std::int16_t key) override;
    void RemoveHook(std::uint32_t handle) override;
    // Both are carried out once the key that ran the hook has been swallowed or replayed,
    // so a replayed key still reaches the program that had the focus.
    void SetFocus(std::uint32_t window) override;
    void PostChar(std::uint32_t window, int character) override;
    bool IsInputMethodOpen() override;
    void ShowFault(std::string_view text) override;

  private:
    struct Pending {
        std::uint32_t window;
        int character;  // FocusRequest: move the focus
    };

    bool EnsureConnectedLocked();
    std::vector<xcb_keycode_t> KeycodesLocked();
    bool GrabLocked();
    void RegrabLocked();
    void UngrabLocked();
    std::vector<std::uint16_t> LockVariants();
    std::uint16_t ModifierMaskOf(xcb_keysym_t keysym);
    xcb_atom_t Intern(const char* name);
    bool WindowManagerActivates();

    void EventLoop();
    void StopWithoutGrab();
    void Dispatch(const xcb_generic_event_t* ev);
    void OnKey(xcb_keycode_t keycode, bool press, xcb_timestamp_t time);
    void OnCtrl(bool ctrl);
    void OnKeyboardMap();
    void RunPending();
    void Focus(std::uint32_t window);
    void SendChar(std::uint32_t window, int character);
    void Wake();

    HookProc hook_;
    Fcitx5State inputMethod_;

    std::mutex mutex_;  // connection and grab state, between SetHotkeys and the thread
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_key_symbols_t* syms_ = nullptr;
    std::uint8_t xkbFirstEvent_ = 0;  // 0 without XKB
    xcb_atom_t charAtom_ = 0, activeAtom_ = 0, supportedAtom_ = 0, wmCheckAtom_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    bool takesStop_ = false;  // SIGTSTP is handled here (set before the thread starts)
    std::thread thread_;

    std::int16_t key_ = 0;
    std::uint32_t handle_ = 0;
    std::uint32_t lastHandle_ = 0;
    std::vector<xcb_keycode_t> keycodes_;
    std::vector<std::uint16_t> masks_;

    // Event thread only.
    bool ctrl_ = false;
    xcb_timestamp_t time_ = XCB_CURRENT_TIME;
    std::vector<Pending> pending_;
};

}  // namespace mojikoro::hotkeylib
