#pragma once
// Asks fcitx5 over the session bus whether its input method is active. The library asks it
// itself, on a private connection of its own, so it needs no Qt and no help from the main
// program.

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
    DBusConnection* conn_ = nullptr;
    int timeoutMs_;
};

}  // namespace mojikoro::hotkeylib
