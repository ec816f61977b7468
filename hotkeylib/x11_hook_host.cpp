// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotkeylib/x11_hook_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hotkeylib/hotkey_core.h"
#include "hotkeylib/hotkey_message.h"
#include "hotkeylib/xkb_modifiers.h"

namespace mojikoro::hotkeylib {
namespace {

constexpr xcb_keysym_t XK_Num_Lock = 0xff7f;
constexpr xcb_keysym_t XK_Scroll_Lock = 0xff14;
constexpr std::uint32_t KeyDownData = 1;                           // repeat count 1
constexpr std::uint32_t KeyUpData = KEY_UP_BIT | 0x40000000u | 1;  // up, was down

// Letters grab their lower-case keysym (the key's base symbol), digits their own.
xcb_keysym_t KeysymOf(std::int16_t key) {
    if (key >= 'A' && key <= 'Z') return static_cast<xcb_keysym_t>(key - 'A' + 'a');
    if (key >= '0' && key <= '9') return static_cast<xcb_keysym_t>(key);
    return 0;
}

// Ctrl+Z and the like: the sync grab would freeze every program's keyboard while this one is
// stopped, so the stop goes through the event thread, which lets go of the grab first.
volatile sig_atomic_t suspendRequested = 0;
volatile sig_atomic_t suspendWakeFd = -1;
struct sigaction previousTstp {};

void OnTerminalStop(int) {
    const int savedErrno = errno;
    suspendRequested = 1;
    const char b = 0;
    if (suspendWakeFd >= 0) {
        [[maybe_unused]] ssize_t n = write(suspendWakeFd, &b, 1);
    }
    errno = savedErrno;
}

// Only where the process would simply stop: a program that ignores or handles SIGTSTP itself
// keeps its own way.
bool TakeTerminalStop(int wakeFd) {
    struct sigaction old {};
    if (sigaction(SIGTSTP, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 ||
        old.sa_handler != SIG_DFL)
        return false;
    suspendWakeFd = wakeFd;
    struct sigaction action {};
    action.sa_handler = OnTerminalStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, &previousTstp);
    return true;
}

void GiveBackTerminalStop() {
    sigaction(SIGTSTP, &previousTstp, nullptr);
    suspendWakeFd = -1;
    // A stop asked for just before: it still happens.
    if (suspendRequested != 0) {
        suspendRequested = 0;
        raise(SIGTSTP);
    }
}

template <typename T>
struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using XcbPtr = std::unique_ptr<T, FreeDeleter<T>>;

}  // namespace

X11HookHost::X11HookHost(HookProc hook) : hook_(std::move(hook)) {}

X11HookHost::~X11HookHost() {
    if (c_ == nullptr) return;
    // The thread takes mutex_ for a moment per event: stop it without holding the lock.
    stop_ = true;
    Wake();
    if (thread_.joinable()) thread_.join();
    // Closing the connection drops the grab: no grab outlives the library's user.
    xcb_key_symbols_free(syms_);
    xcb_disconnect(c_);
    close(wake_[0]);
    close(wake_[1]);
}

bool X11HookHost::EnsureConnectedLocked() {
    // A connection that broke (the server went away) stays broken: installs then fail.
    if (c_ != nullptr) return xcb_connection_has_error(c_) == 0;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem == 0 || pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        xcb_disconnect(c);
        wake_[0] = wake_[1] = -1;
        return false;
    }
    c_ = c;
    root_ = it.data->root;
    syms_ = xcb_key_symbols_alloc(c_);
    charAtom_ = Intern(HotkeyMessageAtom);
    activeAtom_ = Intern("_NET_ACTIVE_WINDOW");
    supportedAtom_ = Intern("_NET_SUPPORTED");
    wmCheckAtom_ = Intern("_NET_SUPPORTING_WM_CHECK");

    // Ctrl from XKB's modifier state: these events carry the modifiers, never a letter.
    int ctrl = 0;
    xkbFirstEvent_ = MojidllSelectXkbEvents(c_, &ctrl);
    ctrl_ = ctrl != 0;
    xcb_flush(c_);
    takesStop_ = TakeTerminalStop(wake_[1]);
    thread_ = std::thread([this] { EventLoop(); });
    return true;
}

xcb_atom_t X11HookHost::Intern(const char* name) {
    XcbPtr<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::uint16_t X11HookHost::ModifierMaskOf(xcb_keysym_t keysym) {
    XcbPtr<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(syms_, keysym));
    XcbPtr<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(c_, xcb_get_modifier_mapping(c_), nullptr));
    if (!codes || !map) return 0;
    const xcb_keycode_t* mods = xcb_get_modifier_mapping_keycodes(map.get());
    const int perMod = map->keycodes_per_modifier;
    for (int m = 0; m < 8; ++m)
        for (int k = 0; k < perMod; ++k)
            for (const xcb_keycode_t* c = codes.get(); *c != XCB_NO_SYMBOL; ++c)
                if (mods[m * perMod + k] == *c) return static_cast<std::uint16_t>(1u << m);
    return 0;
}

std::vector<std::uint16_t> X11HookHost::LockVariants() {
    const std::uint16_t locks[] = {std::uint16_t{XCB_MOD_MASK_LOCK}, ModifierMaskOf(XK_Num_Lock),
                                   ModifierMaskOf(XK_Scroll_Lock)};
    std::vector<std::uint16_t> masks;
    for (unsigned combo = 0; combo < 8; ++combo) {
        std::uint16_t m = XCB_MOD_MASK_CONTROL;
        for (unsigned b = 0; b < 3; ++b)
            if (combo & (1u << b)) m |= locks[b];
        if (std::find(masks.begin(), masks.end(), m) == masks.end()) masks.push_back(m);
    }
    return masks;
}

std::vector<xcb_keycode_t> X11HookHost::KeycodesLocked() {
    std::vector<xcb_keycode_t> codes;
    XcbPtr<xcb_keycode_t> found(xcb_key_symbols_get_keycode(syms_, KeysymOf(key_)));
    for (const xcb_keycode_t* k = found.get(); k != nullptr && *k != XCB_NO_SYMBOL; ++k)
        codes.push_back(*k);
    return codes;
}

bool X11HookHost::GrabLocked() {
    keycodes_ = KeycodesLocked();
    masks_ = LockVariants();
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t k : keycodes_)
        for (std::uint16_t m : masks_)
            cookies.push_back(
                xcb_grab_key_checked(c_, 0, root_, m, k, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC));
    bool ok = !keycodes_.empty();
    for (xcb_void_cookie_t cookie : cookies) {
        XcbPtr<xcb_generic_error_t> err(xcb_request_check(c_, cookie));
        if (err) ok = false;  // BadAccess: another client holds the combination
    }
    if (!ok) UngrabLocked();
    return ok;
}

void X11HookHost::RegrabLocked() {
    const std::vector<xcb_keycode_t> codes = KeycodesLocked();
    const std::vector<std::uint16_t> masks = LockVariants();
    // The server reports a new keyboard map each time another device types (XTEST, a
    // second keyboard), mostly with the same keys: then nothing changes.
    if (codes == keycodes_ && masks == masks_) return;
    auto held = [](const std::vector<xcb_keycode_t>& ks, const std::vector<std::uint16_t>& ms,
                   xcb_keycode_t k, std::uint16_t m) {
        return std::find(ks.begin(), ks.end(), k) != ks.end() &&
               std::find(ms.begin(), ms.end(), m) != ms.end();
    };
    // New combinations first, so the hotkey does not lapse in between. A combination that
    // is taken now cannot be reported to anyone; it is simply not held.
    for (xcb_keycode_t k : codes)
        for (std::uint16_t m : masks)
            if (!held(keycodes_, masks_, k, m))
                xcb_grab_key(c_, 0, root_, m, k, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC);
    for (xcb_keycode_t k : keycodes_)
        for (std::uint16_t m : masks_)
            if (!held(codes, masks, k, m)) xcb_ungrab_key(c_, k, root_, m);
    keycodes_ = codes;
    masks_ = masks;
    xcb_flush(c_);
}

void X11HookHost::UngrabLocked() {
    for (xcb_keycode_t k : keycodes_)
        for (std::uint16_t m : masks_) xcb_ungrab_key(c_, k, root_, m);
    keycodes_.clear();
    xcb_flush(c_);
}

std::uint32_t X11HookHost::InstallHook(std::int16_t key) {
    std::lock_guard lock(mutex_);
    if (KeysymOf(key) == 0 || !EnsureConnectedLocked()) return 0;
    if (handle_ != 0) UngrabLocked();
    handle_ = 0;
    key_ = key;
    if (!GrabLocked()) {
        key_ = 0;
        Wake();
        return 0;
    }
    if (++lastHandle_ == 0) ++lastHandle_;
    handle_ = lastHandle_;
    Wake();  // the round trips above may have queued events for the thread
    return handle_;
}

void X11HookHost::RemoveHook(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    if (handle == 0 || handle != handle_ || c_ == nullptr) return;
    UngrabLocked();
    handle_ = 0;
    key_ = 0;
    Wake();
}

void X11HookHost::SetFocus(std::uint32_t window) { pending_.push_back({window, FocusRequest}); }

void X11HookHost::PostChar(std::uint32_t window, int character) {
    pending_.push_back({window, character});
}

bool X11HookHost::IsInputMethodOpen() { return inputMethod_.IsActive(); }

void X11HookHost::ShowFault(std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

void X11HookHost::Wake() {
    if (wake_[1] < 0) return;
    const char b = 0;
    [[maybe_unused]] ssize_t n = write(wake_[1], &b, 1);
}

void X11HookHost::EventLoop() {
    while (!stop_) {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c_)) {
            Dispatch(ev);
            std::free(ev);
        }
        if (xcb_connection_has_error(c_) != 0) break;
        if (takesStop_ && suspendRequested != 0) {
            suspendRequested = 0;
            StopWithoutGrab();
            continue;
        }
        pollfd fds[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents & POLLIN) {
            char buf[64];
            while (read(wake_[0], buf, sizeof buf) > 0) {
            }
        }
    }
    // Without this thread nobody would stop the process.
    if (takesStop_) GiveBackTerminalStop();
}

void X11HookHost::StopWithoutGrab() {
    // Held across the stop, so the hotkey cannot be registered anew in between.
    std::lock_guard lock(mutex_);
    UngrabLocked();
    // A key frozen by the grab goes on to the focused program instead.
    xcb_allow_events(c_, XCB_ALLOW_REPLAY_KEYBOARD, XCB_CURRENT_TIME);
    // A round trip: the server has carried out the ungrab before the process stops.
    XcbPtr<xcb_get_input_focus_reply_t> synced(
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    // SIGSTOP, since SIGTSTP comes back here. Sent to this thread, so it is this thread that
    // stops the process and raise() returns only once it is continued (a signal to the
    // process may be taken by another thread while this one runs on and grabs again).
    raise(SIGSTOP);
    if (handle_ != 0 && !GrabLocked())
        ShowFault("Mojikoro: the hotkey is held by another program since Mojikoro was stopped");
}

void X11HookHost::Dispatch(const xcb_generic_event_t* ev) {
    const std::uint8_t type = ev->response_type & 0x7f;
    switch (type) {
        case 0:  // errors of unchecked requests, e.g. focus on a window not viewable
            return;
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            const auto* k = reinterpret_cast<const xcb_key_press_event_t*>(ev);
            OnKey(k->detail, type == XCB_KEY_PRESS, k->time);
            return;
        }
        case XCB_MAPPING_NOTIFY:
            if (reinterpret_cast<const xcb_mapping_notify_event_t*>(ev)->request !=
                XCB_MAPPING_POINTER)
                OnKeyboardMap();
            return;
        default:
            if (xkbFirstEvent_ != 0 && type == xkbFirstEvent_) {
                int ctrl = 0;
                switch (MojidllXkbEventKind(ev, &ctrl)) {
                    case MOJIDLL_XKB_CTRL:
                        OnCtrl(ctrl != 0);
                        break;
                    case MOJIDLL_XKB_KEYMAP:
                        OnKeyboardMap();
                        break;
                    default:
                        break;
                }
            }
            return;
    }
}

void X11HookHost::OnKey(xcb_keycode_t keycode, bool press, xcb_timestamp_t time) {
    std::int16_t vk = 0;
    {
        std::lock_guard lock(mutex_);
        if (handle_ != 0 &&
            std::find(keycodes_.begin(), keycodes_.end(), keycode) != keycodes_.end())
            vk = key_;
    }
    std::int32_t result = 0;
    if (vk != 0) {
        time_ = time;
        result = hook_(HC_ACTION, static_cast<std::uint16_t>(vk), press ? KeyDownData : KeyUpData);
    }
    // Unfreeze the keyboard: swallow the key, or hand it to the program that has the focus.
    // (After a swallow the grab runs on unfrozen until the key comes up; the server then
    // ignores this request.)
    if (press)
        xcb_allow_events(c_, result != 0 ? XCB_ALLOW_ASYNC_KEYBOARD : XCB_ALLOW_REPLAY_KEYBOARD,
                         time);
    RunPending();
    xcb_flush(c_);
}

void X11HookHost::OnKeyboardMap() {
    std::lock_guard lock(mutex_);
    // The letter may sit on another key now, and NumLock on another modifier.
    xcb_key_symbols_free(syms_);
    syms_ = xcb_key_symbols_alloc(c_);
    if (handle_ != 0) RegrabLocked();
}

void X11HookHost::OnCtrl(bool ctrl) {
    if (ctrl == ctrl_) return;
    ctrl_ = ctrl;
    bool installed = false;
    {
        std::lock_guard lock(mutex_);
        installed = handle_ != 0;
    }
    if (!installed) return;
    hook_(HC_ACTION, VK_CONTROL, ctrl ? KeyDownData : KeyUpData);
    RunPending();
    xcb_flush(c_);
}

void X11HookHost::RunPending() {
    for (const Pending& p : pending_) {
        if (p.character == FocusRequest) Focus(p.window);
        SendChar(p.window, p.character);
    }
    pending_.clear();
}

bool X11HookHost::WindowManagerActivates() {
    // A window manager that is running names itself on its check window (EWMH).
    auto windowProperty = [this](xcb_window_t w, xcb_atom_t prop) -> xcb_window_t {
        XcbPtr<xcb_get_property_reply_t> r(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, prop, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (!r || xcb_get_property_value_length(r.get()) < 4) return 0;
        return *static_cast<xcb_window_t*>(xcb_get_property_value(r.get()));
    };
    const xcb_window_t check = windowProperty(root_, wmCheckAtom_);
    if (check == 0 || windowProperty(check, wmCheckAtom_) != check) return false;
    XcbPtr<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, root_, supportedAtom_, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!r) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    const int n = xcb_get_property_value_length(r.get()) / 4;
    return std::find(atoms, atoms + n, activeAtom_) != atoms + n;
}

void X11HookHost::Focus(std::uint32_t window) {
    if (WindowManagerActivates()) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = window;
        ev.type = activeAtom_;
        ev.data.data32[0] = 2;  // source: a user action
        ev.data.data32[1] = time_;
        xcb_send_event(c_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
        return;
    }
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, window, time_);
}

void X11HookHost::SendChar(std::uint32_t window, int character) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = charAtom_;
    ev.data.data32[0] = static_cast<std::uint32_t>(character);
    xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
}

}  // namespace mojikoro::hotkeylib
