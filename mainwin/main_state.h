#pragma once
// Program-wide state of the main window, shared by reference with the windows that need it.

#include <string>

#include "mainwin/history.h"
#include "mainwin/stored_strings.h"

namespace mojikoro::mainwin {

struct MainState {
    std::string ClipText;           // the clipboard text handled by the current tick
    std::string LastClipText;       // the raw text taken by the last tick past the same-text test
    std::string ShownText;          // the Shift_JIS text shown by the last arrival
    bool AddEscapes = false;        // always equal to the check mark of ESCadd
    bool DecodeMailHeaders = true;  // always equal to the check mark of Mailheaders
    bool RepairMojibake = true;     // always equal to the check mark of Repairmojibake
    mojikoro::mainwin::History History;
    mojikoro::mainwin::StoredStrings StoredStrings;
    std::string ProgramDir;  // the program's directory, ending in "/"
};

}  // namespace mojikoro::mainwin
