// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings.h"

#include "platform/message_texts.h"
#include "platform/profile_file.h"

namespace mojikoro::platform {
namespace {

constexpr std::size_t kReadBufferSize = 255;  // so at most 254 bytes of a value come back

// Takes off spaces only, so a tab stays; a text of nothing but spaces becomes empty.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

SettingsAccess::SettingsAccess(SettingsGuardReporter reportGuard)
    : reportGuard_(std::move(reportGuard)) {}

void SettingsAccess::SelectSettingsSection(std::string_view section, std::string_view filePath) {
    section_ = TrimBlanks(section);
    file_ = TrimBlanks(filePath);
    // Stays set for good: the guard can fire only before the first selection.
    selected_ = true;
}

std::string SettingsAccess::ReadSetting(std::string_view key, std::string_view defaultValue) {
    if (!selected_) {
        if (reportGuard_) reportGuard_(text::kSettingsGuard, text::kSettingsGuardTitle);
        return {};
    }
    return ReadProfileString(file_, section_, key, defaultValue, kReadBufferSize);
}

int SettingsAccess::WriteSetting(std::string_view key, std::string_view value) {
    if (!selected_) {
        if (reportGuard_) reportGuard_(text::kSettingsGuard, text::kSettingsGuardTitle);
        return 0;
    }
    return WriteProfileString(file_, section_, key, value) ? 1 : 0;
}

}  // namespace mojikoro::platform
