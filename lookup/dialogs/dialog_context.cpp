// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/dialogs/dialog_context.h"

#include "lookup/dict_slots.h"

namespace mojikoro::lookup {

void ReloadDictionarySlots(const DialogContext& context) {
    const SlotLoadResult loaded =
        LoadDictionarySlots(context.state, context.settings, context.programDir);
    for (const platform::Message& message : loaded.messages) {
        context.messages.ShowMessage(message, platform::MessageIcon::Exclamation);
    }
    // Only after the messages: a run ended while one is open still reports the file next time.
    ForgetSlots(loaded.missing, context.settings, context.programDir);
    if (context.updateLookupMenu) context.updateLookupMenu();
}

}  // namespace mojikoro::lookup
