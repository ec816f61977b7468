// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Stored String Edit dialog: reorders, deletes and clears the stored strings. Modeless;
// it shares the strings with the main window and tells it through one callback when Done has
// changed them, so the main window can show its Stored menu again.

#include <QDialog>
#include <functional>
#include <string>

#include "mainwin/stored_strings.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace mojikoro::mainwin {

class Editstr final : public QDialog {
    Q_OBJECT

  public:
    Editstr(StoredStrings& strings, std::string filePath,
            std::function<void(bool saved)> storedStringsChanged, QWidget* parent = nullptr);

    // Edit... of the Stored menu: loads the dialog and shows it, or brings it forward when it
    // is already open (keeping the user's unfinished changes).
    void Open();

    QListWidget* List1;
    QLabel* Label1;
    QPushButton* cmdUp;
    QPushButton* cmdDown;
    QPushButton* cmdDelete;
    QPushButton* cmdClear;
    QPushButton* cmdDone;
    QPushButton* cmdCancel;

    StoredOrderMap OrderMap{};
    int Count = 0;

    // Esc and the window's close button cancel.
    void reject() override;

  private:
    void Load();
    void FillStoredList();
    void ClickList();
    void ClickUp();
    void ClickDown();
    void ClickDelete();
    void ClickClear();
    void ClickDone();
    void ClickCancel();
    int SelectedLine() const;  // 1-based, 0 when no line is selected
    void MoveLine(int from, int to);

    StoredStrings& strings_;
    StoredStrings opened_;  // the strings as they were when the dialog opened
    std::string filePath_;
    // Called at Done, after the save: whether the file holds the strings now.
    std::function<void(bool saved)> storedStringsChanged_;
};

}  // namespace mojikoro::mainwin
