// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop services of platform/services.h on Qt.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/services.h"

class QMessageBox;
class QWidget;

namespace mojikoro::platform::x11 {
class SelectionThread;
}
namespace mojikoro::platform::wayland {
class SelectionWatch;
}

namespace mojikoro::platform::qt {

// The X11 CLIPBOARD through the selection thread (platform/x11): every read and every
// answer to another program happens there, so the GUI thread never waits for an owner. Each
// new text comes to the GUI thread as an event, moves the change count and calls the
// change handler. It connects to the display the windows are on (Qt's -display or $DISPLAY).
// With $WAYLAND_DISPLAY set, the compositor's clipboard is also read through data control
// (platform/wayland), where the compositor offers it; its texts come the same way.
class X11Clipboard final : public QObject, public ClipboardService {
    Q_OBJECT
  public:
    explicit X11Clipboard(QObject* parent = nullptr);
    ~X11Clipboard() override;
    // Why the clipboard cannot be watched (empty when it can).
    std::string Problem() const;
    std::uint64_t ChangeCount() const override { return changes_; }
    ClipboardText GetText() override { return current_; }
    void PutText(std::string_view text, ClipboardCharset charset) override;
    // At the end of the program: a copy still on the clipboard goes to the clipboard manager,
    // if one runs, which keeps it after the program; waits for it some seconds at most.
    void HandOverToManager();
    void SetChangeHandler(std::function<void()> handler) override {
        onChange_ = std::move(handler);
    }
    void LimitTextSize(std::size_t bytes) override;
    void WatchSelection(bool on) override;
    // Called on the GUI thread with a message for the user when the clipboard's connection
    // to the display was lost and opened again.
    void SetNoticeHandler(std::function<void(const Message&)> handler) {
        onNotice_ = std::move(handler);
    }

  private:
    enum class Source { X11, Wayland };
    void Arrived(Source source, ClipboardText text);

    std::unique_ptr<x11::SelectionThread> thread_;
    std::unique_ptr<wayland::SelectionWatch> wayland_;
    ClipboardText current_;
    std::uint64_t changes_ = 0;
    std::function<void()> onChange_;
    std::function<void(const Message&)> onNotice_;
};

// The message in the user's language: its format translated in the messages' context
// (platform/message_texts.h), then the arguments put in as they are.
QString TranslatedMessage(const Message& message);

class QtMessages final : public MessageService {
  public:
    // Boxes are centred on the parent once it is set (the main window) and shown.
    void SetParent(QWidget* parent) { parent_ = parent; }
    void ShowMessage(const Message& text, MessageIcon icon, std::string_view title) override;
    // For a program that is ending: closes the open box, and no box is shown after it.
    void Dismiss();

  private:
    QWidget* parent_ = nullptr;
    QMessageBox* open_ = nullptr;
    bool dismissed_ = false;
};

class QtBeeper final : public BeepService {
  public:
    void Beep() override;
};

class QtKeyState final : public KeyStateService {
  public:
    bool ShiftDown() const override;
};

// The busy pointer of a long command, and back to the default.
void SetWaitPointer();
void SetDefaultPointer();

}  // namespace mojikoro::platform::qt
