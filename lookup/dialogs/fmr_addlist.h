// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// fmrAddlist ("Create Word List"): makes a new, empty word list in the program directory.

#include <functional>
#include <string>

#include "lookup/dialogs/widget_text.h"
#include "platform/services.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mojikoro::lookup {

class fmrAddlist final : public FixedDialog {
    Q_OBJECT
  public:
    // Receives the combo entry and the file name of a list just created.
    using ListCreated = std::function<void(const std::string& entry, const std::string& fileName)>;

    fmrAddlist(std::string programDir, platform::MessageService& messages,
               platform::BeepService& beeper, ListCreated created, QWidget* parent);

    void ClickOK();

    QLabel* Label1;
    QLineEdit* txtName;
    QLabel* Label2;
    QPlainTextEdit* txtDesc;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void DescriptionChanged();

    std::string programDir_;
    platform::MessageService& messages_;
    ListCreated created_;
};

}  // namespace mojikoro::lookup
