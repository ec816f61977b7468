#pragma once
// The X CLIPBOARD on a thread of its own, with its own X connection, so that no clipboard
// owner can hold up the windows: an owner that never answers, re-takes the clipboard all
// the time or dies in the middle of an incremental transfer costs this thread a time limit,
// never the GUI thread. XFixes tells it of every new owner; it reads the new text at once
// (TARGETS, then the best text target, INCR for large texts) and hands it over whole. It
// also owns the clipboard for the program's copies and answers other programs' requests
// (TARGETS, TIMESTAMP, MULTIPLE, the text targets; INCR for large texts), and at the end
// hands the program's copy to a clipboard manager so that it outlives the program.
// Qt-free; platform/qt adapts it to the ClipboardService of the windows.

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

    // Connects to the display (empty: $DISPLAY) and starts the thread, which reads the text
    // already on the clipboard first. Problem() tells why when it could not start.
    SelectionThread(const std::string& display, TextHandler onText);
    ~SelectionThread();  // stops the thread; transfers under way are dropped
    SelectionThread(const SelectionThread&) = delete;
    SelectionThread& operator=(const SelectionThread&) = delete;

    bool Running() const;
    std::string Problem() const;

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
