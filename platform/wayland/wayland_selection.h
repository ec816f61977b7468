// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Wayland clipboard read natively, where the compositor lets a client watch the selection
// without a window of its own (data control: ext_data_control_manager_v1, else
// zwlr_data_control_manager_v1). KWin and wlroots hand the Wayland clipboard to XWayland only
// while an X11 window has the focus, so a copy made in a native program reaches the X11
// selection thread only once the user clicks the window; this thread reads it at once, on a
// connection and thread of its own, with the X11 thread's target rules and time limits. It
// only reads: the program's own copies stay on XWayland, which hands them to the compositor.
// A compositor without data control (mutter, which passes the clipboard to every X11 client)
// gets nothing: no thread runs. Qt-free; platform/qt hands its texts to the same watch as
// the X11 thread's.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/services.h"

namespace mojikoro::platform::wayland {

struct SelectionLimits {
    // An owner that sends nothing for this long in the middle of a transfer is given up.
    std::chrono::milliseconds step{3000};
    // A transfer that has not ended after this long is given up, however it trickles.
    std::chrono::milliseconds whole{30'000};
    // More than this is no text for this program.
    std::size_t bytes = 256u * 1024 * 1024;
};

class SelectionWatch final {
  public:
    // Called on the watch's thread with each new clipboard text: the empty text when the
    // clipboard holds none or its owner gave none in time.
    using TextHandler = std::function<void(ClipboardText)>;

    // Connects to the compositor (empty: $WAYLAND_DISPLAY, which must then be set) and, when
    // it offers data control, starts the thread, which reads the text already on the
    // clipboard first. Problem() tells why when it could not start.
    SelectionWatch(const std::string& display, TextHandler onText, SelectionLimits limits = {});
    ~SelectionWatch();  // stops the thread; a transfer under way is dropped
    SelectionWatch(const SelectionWatch&) = delete;
    SelectionWatch& operator=(const SelectionWatch&) = delete;

    bool Running() const;
    // Texts of more than this many bytes of Shift_JIS are not wanted (0: any within the
    // limits): such a text is handed over as no text, read only until its size shows it.
    void SetTextLimit(std::size_t bytes);
    std::string Problem() const;
    // The data-control manager in use (its interface name); empty when none.
    std::string Manager() const;

    // Why no watch is needed or possible, as Problem() gives it, for a compositor that has no
    // data control at all.
    static constexpr const char* kNoDataControl = "the compositor offers no data control";

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace mojikoro::platform::wayland
