// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The widget edge of the lookup dialogs: file-system paths to and from Qt strings, their
// fixed dialog, and the byte-counting limits of their text boxes.

#include <QDialog>
#include <QLabel>
#include <QString>
#include <QValidator>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

namespace mojikoro::lookup {

// Paths keep the file system's own bytes, so the engine opens them as they are.
QString PathToWidget(std::string_view path);
std::string PathFromWidget(const QString& path);

// A dialog with a fixed border and no control box, shown modeless. Closing it (its buttons,
// or Esc, which is the Cancel button) ends it: it is deleted and a new one is made next time.
class FixedDialog : public QDialog {
  public:
    FixedDialog(const char* name, const char* caption, int widthTwips, int heightTwips,
                QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The first showing fits the design to the style (platform::qt::FitDesignToStyle).
    void showEvent(QShowEvent* event) override;

  private:
    bool fitted_ = false;
};

// A label that shows a path whole when it fits and otherwise with its middle left out, so
// the file name at its end stays in view; text() is always the whole path.
class PathLabel final : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Cuts a box's text that is longer than `maxBytes` bytes of Shift_JIS: of the text before
// the cursor `pos` (where an insertion ends) only what fits is kept, at a character
// boundary, and the cursor moves to the cut. False when the text fitted already.
bool FitToByteLimit(QString& text, int& pos, std::size_t maxBytes);

// A single-line box that holds at most `maxBytes` bytes of Shift_JIS and no line break.
// Of an insertion that would break the limit, what fits is inserted (FitToByteLimit).
class ByteLimitValidator final : public QValidator {
  public:
    ByteLimitValidator(std::size_t maxBytes, QObject* parent);
    State validate(QString& input, int& pos) const override;

  private:
    std::size_t maxBytes_;
};

// `txtName` of Create Word List: letters are upper-cased and blanks dropped as they are
// typed; any other character that cannot be part of a list name is refused (`refused` runs).
class ListNameValidator final : public QValidator {
  public:
    ListNameValidator(std::function<void()> refused, QObject* parent);
    State validate(QString& input, int& pos) const override;

  private:
    std::function<void()> refused_;
};

}  // namespace mojikoro::lookup
