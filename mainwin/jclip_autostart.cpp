// SPDX-License-Identifier: GPL-3.0-or-later
// JClip's Options > Start at login: the desktop's autostart entry for this program and its
// program directory.

#include <QCoreApplication>

#include "mainwin/jclip.h"
#include "platform/autostart.h"

namespace mojikoro::mainwin {

namespace {

std::string EntryPath() {
    return platform::AutostartEntryPath(platform::CurrentProgramDirEnvironment());
}

}  // namespace

void JClip::ShowAutostartState() {
    Startlogin->setChecked(platform::AutostartEnabled(EntryPath()));
}

void JClip::ToggleStartAtLogin(bool on) {
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    const platform::FileWriteResult result = platform::SetAutostart(
        EntryPath(), on, platform::AutostartEntry(program, state_.ProgramDir));
    if (!result && !result.told) {
        services_.messages.ShowMessage((on ? "Could not set Mojikoro to start at login: "
                                           : "Could not stop Mojikoro starting at login: ") +
                                           result.error,
                                       platform::MessageIcon::Exclamation);
    }
    // The mark tells what the desktop will do, whatever happened.
    ShowAutostartState();
}

}  // namespace mojikoro::mainwin
