#pragma once
// Small interfaces for the desktop services the windows use, so logic and forms can be
// tested with doubles (tests/doubles/fake_services.h). Texts crossing these interfaces are
// Shift_JIS byte strings; the Qt implementations (platform/qt) convert at the edge.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mojikoro::platform {

enum class MessageIcon { Exclamation, Stop, Information };

class MessageService {
  public:
    virtual ~MessageService() = default;
    // A message box with an OK button; the title defaults to the program's name.
    virtual void ShowMessage(std::string_view text, MessageIcon icon,
                             std::string_view title = "Mojikoro") = 0;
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
    std::string text;     // Shift_JIS bytes; empty when the clipboard holds no text
    bool secret = false;  // the owner marked it as a password (x-kde-passwordManagerHint)
    std::string unicode;  // the same text as the owner gave it, in UTF-8 (the mojibake
                          // repair needs what CP932 cannot hold)
};

class ClipboardService {
  public:
    virtual ~ClipboardService() = default;
    // Grows by one for every change of the clipboard seen so far; a watcher reads the text
    // only when it moved, so an idle tick costs no clipboard transfer.
    virtual std::uint64_t ChangeCount() const = 0;
    virtual ClipboardText GetText() = 0;
    virtual void PutText(std::string_view text) = 0;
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
