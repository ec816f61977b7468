// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asks fcitx5 over the session bus whether its input method is active. The library asks it
// itself, on a private connection of its own, so it needs no Qt and no help from the main
// program. It is asked from the hook, while the keyboard may be frozen for the answer: every
// step (connecting, the bus's Hello, the question) has the same short time limit, and a bus
// that missed one is left alone for some seconds, so a stalled bus costs a key press at most
// that limit once and then nothing.

#include <chrono>

struct DBusConnection;

namespace mojikoro::hotkeylib {

class Fcitx5State final {
  public:
    explicit Fcitx5State(std::chrono::milliseconds timeout = std::chrono::milliseconds(100));
    ~Fcitx5State();
    Fcitx5State(const Fcitx5State&) = delete;
    Fcitx5State& operator=(const Fcitx5State&) = delete;

    // True only when fcitx5 answers State() with 2 (active). Never starts fcitx5: no
    // session bus, no fcitx5 or no answer within the timeout all read as not open.
    bool IsActive();

  private:
    bool Connect();
    // Closes the connection; the bus is not tried again before the rest is over.
    void Rest();
    DBusConnection* conn_ = nullptr;
    int timeoutMs_;
    std::chrono::steady_clock::time_point nextTry_{};
};

}  // namespace mojikoro::hotkeylib
