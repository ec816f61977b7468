// SPDX-License-Identifier: GPL-3.0-or-later
// JClip's Stored menu: loading and saving the stored strings, Add, restoring item n, and
// the Stored String Edit dialog.

#include <QAction>

#include "mainwin/editstr.h"
#include "mainwin/jclip.h"
#include "platform/qt/qt_text.h"

namespace mojikoro::mainwin {

std::string JClip::StoredStringsPath() const {
    return state_.ProgramDir + std::string(kStoredStringsFileName);
}

void JClip::ApplyStoredMenu(const StoredMenu& menu) {
    storedMenu_ = menu;
    Dummy3->setVisible(menu.separatorVisible);
    Addstorstr->setEnabled(menu.addEnabled);
    for (int n = 1; n <= Storedstr.kCount; ++n) {
        const StoredMenuItem& item = menu.Item(n);
        Storedstr[n]->setVisible(item.visible);
        if (item.visible) Storedstr[n]->setText(platform::qt::FromSjis(item.caption));
    }
}

void JClip::LoadStoredStrings() {
    const LoadedStoredStrings loaded = mainwin::LoadStoredStrings(StoredStringsPath());
    state_.StoredStrings = loaded.strings;
    ApplyStoredMenu(StoredMenuAfterLoad(loaded));
}

void JClip::SaveStoredStrings() {
    storedFileBehind_ = !mainwin::SaveStoredStrings(StoredStringsPath(), state_.StoredStrings).ok;
}

void JClip::AddStoredStringCommand() {
    const AddResult result = AddStoredString(state_.StoredStrings, Text1Text(), StoredStringsPath(),
                                             services_.messages, storedFileBehind_);
    if (result.outcome != AddOutcome::Added) return;
    storedFileBehind_ = !result.saved;
    StoredMenu menu = storedMenu_;
    ShowAddedInStoredMenu(menu, state_.StoredStrings, result.position);
    ApplyStoredMenu(menu);
    ShowDesignCaption();
    services_.beeper.Beep();
    ReassertTopmost();
}

void JClip::RestoreStoredStringCommand(int n) {
    const RestoredString restored =
        RestoreStoredString(state_.StoredStrings, n, Text1Text(), services_.keys.ShiftDown());
    ShowText(restored.windowText);
    ShowDesignCaption();
    // Taken already, so the clipboard watch does not take it as a new arrival.
    state_.LastClipText = restored.clipboardText;
    PutClipboardText(restored.clipboardText);
    // A grown window shrinks back first, as for a history entry.
    grow_.TextRestored(*Frame(), options_->AutoGrow());
    MirrorGrowState();
}

void JClip::EditStoredStringsCommand() {
    if (editstr_ == nullptr) {
        editstr_ = new Editstr(
            state_.StoredStrings, StoredStringsPath(),
            [this](bool saved) {
                storedFileBehind_ = !saved;
                ApplyStoredMenu(StoredMenuAfterEdit(state_.StoredStrings));
            },
            this);
    }
    editstr_->Open();
}

}  // namespace mojikoro::mainwin
