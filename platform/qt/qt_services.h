#pragma once
// The desktop services of platform/services.h on Qt.

#include <QObject>
#include <cstdint>

#include "platform/services.h"

class QMessageBox;
class QWidget;

namespace mojikoro::platform::qt {

// The X11 CLIPBOARD selection. Qt reports every change of its owner, which moves the change
// count; the text is transferred only when GetText is called.
class QtClipboard final : public QObject, public ClipboardService {
    Q_OBJECT
  public:
    explicit QtClipboard(QObject* parent = nullptr);
    std::uint64_t ChangeCount() const override { return changes_; }
    // A clipboard without text (empty, or a picture only) gives the empty text.
    ClipboardText GetText() override;
    void PutText(std::string_view text) override;

  private:
    std::uint64_t changes_ = 0;
};

// The MIME type and value by which password managers mark a clipboard text as a secret.
inline constexpr const char* kPasswordHintType = "x-kde-passwordManagerHint";
inline constexpr const char* kPasswordHintSecret = "secret";

class QtMessages final : public MessageService {
  public:
    // Boxes are centred on the parent once it is set (the main window).
    void SetParent(QWidget* parent) { parent_ = parent; }
    void ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) override;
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
