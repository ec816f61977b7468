// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings access shared by every window: one selected section and file, then reads and
// writes of keys in it, over the profile-file module (Windows profile semantics).

#include <functional>
#include <string>
#include <string_view>

namespace mojikoro::platform {

// Shown when a read or write comes before any selection: (text, title), both of
// platform/message_texts.h.
using SettingsGuardReporter = std::function<void(std::string_view text, std::string_view title)>;

class SettingsAccess final {
  public:
    explicit SettingsAccess(SettingsGuardReporter reportGuard = {});

    void SelectSettingsSection(std::string_view section, std::string_view filePath);
    // Missing key: the default. Empty value: the empty text. Values are cut to 254 bytes.
    std::string ReadSetting(std::string_view key, std::string_view defaultValue);
    // Non-zero on success.
    int WriteSetting(std::string_view key, std::string_view value);

    const std::string& SelectedFile() const { return file_; }

  private:
    SettingsGuardReporter reportGuard_;
    std::string section_;
    std::string file_;
    bool selected_ = false;
};

}  // namespace mojikoro::platform
