// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ManageDict ("Dictionaries"): registers, describes and sets the encoding of the nine
// dictionary slots, and picks, edits and creates word lists. Nothing reaches the shared
// slots or the settings file before Done or Edit...

#include <QPointer>
#include <array>
#include <string>

#include "lookup/dialogs/dialog_context.h"
#include "lookup/dialogs/widget_text.h"
#include "lookup/lookup_state.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace mojikoro::lookup {

class Dictpath;
class fmrAddlist;

class ManageDict final : public FixedDialog {
    Q_OBJECT
  public:
    // Builds the dialog and runs its Load: the working copy, the selected slot, the word-list
    // combo and the shown list.
    ManageDict(DialogContext context, QWidget* parent);

    // Dialog state.
    std::array<DictSlot, kDictionarySlotCount> WorkSlots;  // Path, Description, Encoding
    int SelectedSlot = 1;
    std::string WorkListName;
    bool SuppressListSave = false;

    void CopySlotsToWork();
    void ShowSelectedSlot();
    void FindSelectedSlot();
    void FillWordListCombo();
    void LoadWordListText();
    void SaveWordListText(const std::string& name);

    // Event handlers.
    void Activate();
    void ClickDict(int index);
    void ClickEnc(int index);
    void DescriptionLostFocus();
    void ClickSet();
    void ClickDone();
    void ClickCancel();
    void ClickEdit();
    void ClickNew();
    void ClickWordList(int index);

    // The full path kept with lblPath (its tag).
    const std::string& LblPathTagForTest() const { return lblPathTag_; }
    // Where the path picker hands its choice.
    void ReceivePath(const std::string& path, int encodingButton);
    // A list just made by Create Word List joins the combo, keeping its order.
    void AddWordListEntry(const std::string& entry, const std::string& fileName);

    // The picker and Create Word List while they are open.
    QPointer<Dictpath> Picker;
    QPointer<fmrAddlist> Creator;

    QGroupBox* frmDicts;
    std::array<QRadioButton*, kDictionarySlotCount>
        optDict;  // objectNames "optDict_0" .. "optDict_8"
    QLabel* Label1;
    QLabel* lblPath;
    QPushButton* cmdSet;
    QLabel* Label2;
    QLineEdit* txtDesc;
    QGroupBox* fmrEnc;
    std::array<QRadioButton*, 4> optEnc;  // objectNames "optEnc_0" .. "optEnc_3"
    QFrame* Line1;
    QFrame* Line2;
    QLabel* lblWordlist;
    QPushButton* cmdEdit;
    QPushButton* cmdNew;
    QPlainTextEdit* txtWordlist;
    QComboBox* cmbWLlist;
    QPushButton* cmdDone;
    QPushButton* cmdCancel;

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    DictSlot& Work(int n) { return WorkSlots.at(static_cast<std::size_t>(n - 1)); }
    std::string ComboFileName(int index) const;
    // Done and Edit...: the working copy and the shown list become the program's.
    void Commit();

    DialogContext context_;
    std::string lblPathTag_;
    std::string lastPicked_;  // the last path the picker handed over, for where it opens next
    // The list whose file the dialog could not load (too large or unreadable): the text box
    // does not hold it, so it is never written over.
    std::string refusedList_;
    // The shown list's file as it was read: what a save compares the file with now.
    std::string readListText_;
};

// The Manage dictionaries command: shows the dialog without waiting (a new one, unless one
// is open), then reloads the slots from the settings file, reporting missing files, and
// re-captions the Lookup menu.
ManageDict* RunManageDictionaries(QPointer<ManageDict>& open, const DialogContext& context,
                                  QWidget* parent);

}  // namespace mojikoro::lookup
