// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test doubles for the desktop services: they record what the code asked for.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "platform/services.h"
#include "platform/settings.h"

namespace mojikoro::testing {

class FakeMessages final : public platform::MessageService {
  public:
    struct Shown {
        std::string text;  // as the English interface shows it
        platform::MessageIcon icon;
        std::string title;
        std::string format;  // what a translation replaces
        std::vector<std::string> args;
    };
    void ShowMessage(const platform::Message& text, platform::MessageIcon icon,
                     std::string_view title) override {
        shown.push_back({platform::EnglishText(text), icon, std::string(title),
                         std::string(text.format), text.args});
    }
    // What the settings guard tells, shown here as the window shows it.
    platform::SettingsGuardReporter GuardReporter() {
        return [this](std::string_view text, std::string_view title) {
            ShowMessage({text}, platform::MessageIcon::Stop, title);
        };
    }
    std::vector<Shown> shown;
};

class FakeBeeper final : public platform::BeepService {
  public:
    void Beep() override { ++beeps; }
    int beeps = 0;
};

class FakeKeyState final : public platform::KeyStateService {
  public:
    bool ShiftDown() const override { return shift; }
    bool shift = false;
};

class FakeClipboard final : public platform::ClipboardService {
  public:
    std::uint64_t ChangeCount() const override { return changes; }
    platform::ClipboardText GetText() override {
        ++reads;
        return current;
    }
    void PutText(std::string_view text, platform::ClipboardCharset charset) override {
        lastCharset = charset;
        Set(std::string(text));
    }
    void SetChangeHandler(std::function<void()> handler) override { onChange = std::move(handler); }
    void LimitTextSize(std::size_t bytes) override { textLimit = bytes; }
    void WatchSelection(bool on) override { watchingSelection = on; }
    // What another program copying would do; the change reaches the handler as the real
    // clipboard's does.
    void Set(std::string text, bool secret = false) { Changed({std::move(text), secret, {}}); }
    // A program copying Unicode text: it crosses as CP932 with what CP932 cannot hold
    // carried, as the real clipboard gives it.
    void SetUnicode(std::string utf8) {
        Changed({encoding::Utf8ToCp932(utf8, encoding::Unheld::Carried), false, std::move(utf8)});
    }
    void Changed(platform::ClipboardText text) {
        current = std::move(text);
        ++changes;
        if (onChange) onChange();
    }
    platform::ClipboardText current;
    platform::ClipboardCharset lastCharset = platform::ClipboardCharset::None;
    std::uint64_t changes = 0;
    std::size_t textLimit = 0;
    bool watchingSelection = false;
    int reads = 0;
    std::function<void()> onChange;
};

class FakeInputMethod final : public platform::InputMethodService {
  public:
    void Open() override {
        open = true;
        calls.push_back("open");
    }
    void Close() override {
        open = false;
        calls.push_back("close");
    }
    std::optional<bool> IsOpen() override { return open; }
    bool open = false;
    std::vector<std::string> calls;
};

}  // namespace mojikoro::testing
