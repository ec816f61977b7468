// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the hotkey library's private client message into what the main window acts on:
// the focus into its text box and the typed characters 9 (Ctrl+I) and 14 (Ctrl+N). The
// message arrives before the window manager has activated the window, so the request
// waits for the window's activation (or runs at once when the window is already active).

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mojikoro::options {

class HotkeyCharFilter final : public QObject, public QAbstractNativeEventFilter {
  public:
    using CharHandler = std::function<void(int character)>;

    // Interns the message type on Qt's X connection and installs the filter on the
    // application; nothing (no filter) when the program has no X11 connection.
    static std::unique_ptr<HotkeyCharFilter> Install(QWidget* window, QWidget* focusTarget,
                                                     CharHandler onChar);

    // messageType: the interned atom of the message.
    HotkeyCharFilter(QWidget* window, QWidget* focusTarget, CharHandler onChar,
                     std::uint32_t messageType);
    ~HotkeyCharFilter() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // A press of the hotkey that came another way (the desktop's portal): the focus into the
    // text box and then the character 9 or 14 (0: none), once the window is active.
    void Press(int character);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // What the library's message asks for: the focus (FocusRequest) or a character.
    void Request(std::uint32_t character);
    void Apply();

    QPointer<QWidget> window_;
    QPointer<QWidget> focusTarget_;
    CharHandler onChar_;
    std::uint32_t messageType_;
    bool focusWanted_ = false;
    std::vector<int> characters_;
    bool installed_ = false;
};

}  // namespace mojikoro::options
