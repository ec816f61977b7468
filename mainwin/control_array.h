// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A control array: like controls under one name, numbered from 1 (Rt(1) .. Rt(5)).

#include <array>
#include <cstddef>

namespace mojikoro::mainwin {

template <typename Control, int Count>
class ControlArray final {
  public:
    static constexpr int kCount = Count;
    Control*& operator[](int n) { return items_.at(static_cast<std::size_t>(n - 1)); }
    Control* operator[](int n) const { return items_.at(static_cast<std::size_t>(n - 1)); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::array<Control*, static_cast<std::size_t>(Count)> items_{};
};

}  // namespace mojikoro::mainwin
