// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clipboard history of the main window: the last five distinct shown texts.

#include <array>
#include <string>
#include <string_view>

namespace mojikoro::mainwin {

class History final {
  public:
    static constexpr int kSize = 5;

    // Puts the text at position 1 unless an entry already equals it (then nothing moves);
    // true when it was added.
    bool Add(std::string_view text);

    // Entries are numbered 1 to 5.
    const std::string& Entry(int n) const { return entries_.at(static_cast<std::size_t>(n - 1)); }

  private:
    std::array<std::string, kSize> entries_;
};

}  // namespace mojikoro::mainwin
