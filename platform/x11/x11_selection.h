// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The X CLIPBOARD on a thread of its own, with its own X connection, so that no clipboard
// owner can hold up the windows: an owner that never answers, re-takes the clipboard all
// the time or dies in the middle of an incremental transfer costs this thread a time limit,
// never the GUI thread. XFixes tells it of every new owner; it reads the new text at once
// (TARGETS, then the best text target, INCR for large texts) and hands it over whole. It
// also owns the clipboard for the program's copies and answers other programs' requests
// (TARGETS, TIMESTAMP, MULTIPLE, the text targets; INCR for large texts), and at the end
// hands the program's copy to a clipboard manager so that it outlives the program. What an
// owner or requestor can make it do is bounded (list lengths, names looked up, sizes, an
// overall time for a transfer), and a connection the server closes is opened again.
// Qt-free; platform/qt adapts it to the ClipboardService of the windows.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace mojikoro::platform::x11 {

class SelectionThread final {
  public:
    // Called on the selection thread with each new clipboard text: the empty text when the
    // clipboard holds none or its owner gave none in time.
    using TextHandler = std::function<void(ClipboardText)>;
    // Called on the selection thread with a message for the user: the connection to the
    // display was lost and a new one made, so a copy may have been missed.
    using NoticeHandler = std::function<void(Message)>;

    // Connects to the display (empty: $DISPLAY) and starts the thread, which reads the text
    // already on the clipboard first. Problem() tells why when it could not start.
    SelectionThread(const std::string& display, TextHandler onText, NoticeHandler onNotice = {});
    ~SelectionThread();  // stops the thread; transfers under way are dropped
    SelectionThread(const SelectionThread&) = delete;
    SelectionThread& operator=(const SelectionThread&) = delete;

    bool Running() const;
    std::string Problem() const;

    // Texts of more than this many bytes of Shift_JIS are not wanted (0: any up to the
    // thread's own bound of 256 MB): such a text is handed over as no text, and read only as
    // far as needed to know its size.
    void SetTextLimit(std::size_t bytes);

    // Whether PRIMARY is watched too (off at first): each new owner's text is read as the
    // clipboard's and handed over marked selected; PRIMARY given up by its owner is nothing.
    void WatchPrimary(bool on);

    // Takes the clipboard with these bytes; returns at once.
    void Put(std::string_view bytes, ClipboardCharset charset);

    // For a program that is ending: while it still owns the clipboard and a clipboard
    // manager runs (CLIPBOARD_MANAGER has an owner), asks the manager to save the copy's
    // text targets (SAVE_TARGETS) and serves its requests until it answers or a time limit
    // of some seconds passes. True when the manager said it saved them.
    bool HandOverToManager();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace mojikoro::platform::x11
