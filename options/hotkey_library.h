// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's side of the hotkey library: SetHotkeys of libmojidll.so, opened with dlopen
// at the first call, so the program runs without the library while the hotkey is off.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"

namespace mojikoro::options {

class HotkeyLibrary {
  public:
    virtual ~HotkeyLibrary() = default;
    // The library's answer (-1 a hook is installed, 0 it could not be), or nothing when the
    // library cannot be loaded.
    virtual std::optional<std::int16_t> SetHotkeys(std::int16_t key, std::uint32_t window) = 0;
};

inline constexpr char kHotkeyLibraryFile[] = "libmojidll.so";

class DlopenHotkeyLibrary final : public HotkeyLibrary {
  public:
    // candidates: paths or names given to dlopen in turn; by default the file beside the
    // executable, then the file name alone (the normal library path).
    explicit DlopenHotkeyLibrary(platform::MessageService& messages,
                                 std::vector<std::string> candidates = DefaultCandidates());
    ~DlopenHotkeyLibrary() override;
    DlopenHotkeyLibrary(const DlopenHotkeyLibrary&) = delete;
    DlopenHotkeyLibrary& operator=(const DlopenHotkeyLibrary&) = delete;

    // A library that cannot be loaded is reported each time (naming the file), and the
    // program goes on without the hotkey.
    std::optional<std::int16_t> SetHotkeys(std::int16_t key, std::uint32_t window) override;

    static std::vector<std::string> DefaultCandidates();

  private:
    bool Load();
    platform::MessageService& messages_;
    std::vector<std::string> candidates_;
    std::int16_t (*setHotkeys_)(std::int16_t, std::uint32_t) = nullptr;
};

}  // namespace mojikoro::options
