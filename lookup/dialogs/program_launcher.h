// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ProgramLauncher on Qt: QProcess::startDetached with an argument list.

#include "lookup/dialogs/dialog_context.h"

namespace mojikoro::lookup {

class QtProgramLauncher final : public ProgramLauncher {
  public:
    bool StartDetached(const std::string& program, const std::vector<std::string>& args) override;
};

}  // namespace mojikoro::lookup
