// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small interfaces for the desktop services the windows use, so logic and forms can be
// tested with doubles (tests/doubles/fake_services.h). Texts crossing these interfaces are
// Shift_JIS byte strings; the Qt implementations (platform/qt) convert at the edge.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_texts.h"

namespace mojikoro::platform {

enum class MessageIcon { Exclamation, Stop, Information };

// A text for the user: an English format, one of platform/message_texts.h, in which %1 to
// %9 stand for the arguments, and the arguments (file names, counts, the system's own
// words) in Shift_JIS. The format is what a translation replaces; the arguments go in as
// they are, never translated and never read as format. A reason that is a message of its
// own ("Cannot write FILE: ...") is one of `reasons`, translated in turn: they stand for the
// marks after the arguments' (with one argument, the first reason is %2).
struct Message {
    std::string_view format;
    std::vector<std::string> args = {};
    std::vector<Message> reasons = {};
};

// The format with each %N replaced by the Nth argument, in one pass: a "%1" inside an
// argument stays as it is. A %N without its argument is left in place.
std::string FillIn(std::string_view format, const std::vector<std::string>& args);

// The message as the English interface shows it.
std::string EnglishText(const Message& message);

class MessageService {
  public:
    virtual ~MessageService() = default;
    // A message box with an OK button; the title (one of message_texts.h, without arguments)
    // defaults to the program's name.
    virtual void ShowMessage(const Message& text, MessageIcon icon,
                             std::string_view title = text::kProgramTitle) = 0;
};

class BeepService {
  public:
    virtual ~BeepService() = default;
    virtual void Beep() = 0;
};

class KeyStateService {
  public:
    virtual ~KeyStateService() = default;
    virtual bool ShiftDown() const = 0;
};

struct ClipboardText {
    std::string text;        // Shift_JIS bytes; empty when the clipboard holds no text
    bool secret = false;     // the owner marked it as a password (x-kde-passwordManagerHint)
    std::string unicode;     // the same text as the owner gave it, in UTF-8 (the mojibake
                             // repair needs what CP932 cannot hold)
    bool overLimit = false;  // a text over the size limit (LimitTextSize's or the clipboard's
                             // own), left unread
    bool selected = false;   // from the PRIMARY selection: selected, not copied
    bool mayBeEcho = false;  // perhaps the desktop passing on a copy again, not a new copy
                             // (XWayland gives the selection anew at every focus change)
};

// The legacy bytes a copy puts on the clipboard besides its text, under this charset.
enum class ClipboardCharset { None, EucJp, Iso2022Jp };

class ClipboardService {
  public:
    virtual ~ClipboardService() = default;
    // Grows by one for every change of the clipboard seen so far; a watcher reads the text
    // only when it moved.
    virtual std::uint64_t ChangeCount() const = 0;
    // The clipboard's text as last read; never waits for the clipboard's owner.
    virtual ClipboardText GetText() = 0;
    // Puts the bytes on the clipboard as text (read as the host code page); with a charset,
    // a JIS or EUC copy's bytes are also offered as they are under that charset.
    virtual void PutText(std::string_view text, ClipboardCharset charset) = 0;
    // Called on the GUI thread after each change, so the watch needs no polling.
    virtual void SetChangeHandler(std::function<void()> handler) = 0;
    // A text of more than this many bytes will not be wanted (0: no such limit): the
    // clipboard may then give it as no text marked overLimit, without ever holding it.
    virtual void LimitTextSize(std::size_t bytes) = 0;
    // Whether the selection (PRIMARY: what xterm, mutt or Emacs users select rather than
    // copy) is watched beside the clipboard, its texts counted and read as the clipboard's.
    virtual void WatchSelection(bool on) = 0;
};

class InputMethodService {
  public:
    virtual ~InputMethodService() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
    // Empty when no input method answers.
    virtual std::optional<bool> IsOpen() = 0;
};

}  // namespace mojikoro::platform
