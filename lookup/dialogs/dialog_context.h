// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the lookup dialogs need from the rest of the program, passed down by the main window:
// the shared lookup state and settings, the program directory, the desktop services and
// one call back for re-captioning the Lookup menu. No main-window type is known here.

#include <functional>
#include <string>
#include <vector>

#include "lookup/lookup_state.h"
#include "platform/services.h"
#include "platform/settings.h"

namespace mojikoro::lookup {

// Starts another program with an argument list, never through a shell.
class ProgramLauncher {
  public:
    virtual ~ProgramLauncher() = default;
    // False when the program could not be started (not found or not executable).
    virtual bool StartDetached(const std::string& program,
                               const std::vector<std::string>& args) = 0;
};

struct DialogContext {
    LookupState& state;
    platform::SettingsAccess& settings;
    std::string programDir;  // ends in "/"; file-system bytes
    platform::MessageService& messages;
    platform::BeepService& beeper;
    ProgramLauncher& launcher;
    // Runs UpdateLookupMenu on the main window's Lookup menu.
    std::function<void()> updateLookupMenu;
    // Checks item `slot` (1 to 9) of the Lookup menu: a dictionary just registered there is
    // searched from then on.
    std::function<void(int slot)> checkDictionary;
    // The editor variable's value (nullptr when unset); the environment's
    // MOJIKORO_EDITOR when left empty.
    std::function<const char*()> editorVariable = {};
    // A uniformly distributed fraction in [0, 1) for the encoding sample; the global
    // random generator when left empty.
    std::function<double()> randomFraction = {};
};

// The dictionary slots read again from the settings file: a message for each missing file,
// then the Lookup menu re-captioned. Start-up and the Dictionaries command both run it.
void ReloadDictionarySlots(const DialogContext& context);

}  // namespace mojikoro::lookup
