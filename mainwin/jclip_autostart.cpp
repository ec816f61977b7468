// SPDX-License-Identifier: GPL-3.0-or-later
// JClip's Options > Start at login: the desktop's autostart entry for this program and its
// program directory.

#include <QCoreApplication>

#include "mainwin/jclip.h"
#include "platform/autostart.h"
#include "platform/message_texts.h"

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
        services_.messages.ShowMessage(
            platform::ForDisplay(
                {on ? platform::text::kAutostartNotSet : platform::text::kAutostartNotStopped,
                 {},
                 {result.error}}),
            platform::MessageIcon::Exclamation);
    }
    // The mark tells what the desktop will do, whatever happened.
    ShowAutostartState();
}

}  // namespace mojikoro::mainwin
