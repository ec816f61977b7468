// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Program-wide state of the main window, shared by reference with the windows that need it.

#include <string>

#include "mainwin/history.h"
#include "mainwin/stored_strings.h"

namespace mojikoro::mainwin {

struct MainState {
    std::string LastClipText;  // the raw text taken by the last tick past the same-text test
    mojikoro::mainwin::History History;
    mojikoro::mainwin::StoredStrings StoredStrings;
    std::string ProgramDir;  // the program's directory, ending in "/"
};

}  // namespace mojikoro::mainwin
