// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A compositor for the Wayland clipboard watch's tests: a libwayland-server display on a
// thread of its own with a seat and the data-control managers asked for, whose clipboard the
// test sets. Each offered type has an answer its owner gives when the type is asked for:
// bytes, then the end of the data, or bytes and then silence.

#include <wayland-server-core.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace mojikoro::testing {

class FakeCompositor {
  public:
    enum class Managers { Ext, Wlr, Both, None };

    struct Answer {
        std::string bytes;
        bool ends = true;  // false: the owner sends the bytes and then nothing, for ever
    };
    using Offer = std::vector<std::pair<std::string, Answer>>;

    // Listens on a new socket in $XDG_RUNTIME_DIR (SocketName()).
    explicit FakeCompositor(Managers managers);
    ~FakeCompositor();
    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

    const std::string& SocketName() const { return socket_; }

    // The clipboard gets a new owner offering these types (or none: an empty clipboard).
    void SetSelection(Offer offer);
    void ClearSelection();
    // The primary selection, which only the standard protocol's devices hear of.
    void SetPrimarySelection(Offer offer);

    // The types a client has asked for so far, in order.
    std::vector<std::string> Requested();
    // The interface name of each manager a client has got a device from.
    std::vector<std::string> DevicesFrom();

    struct Device;
    struct Global;

  private:
    void Run(std::function<void()> command);
    void SendSelection(Device& device, const Offer* offer, bool primary);

    wl_display* display_ = nullptr;
    std::string socket_;
    int commandFd_ = -1;
    wl_event_source* commandSource_ = nullptr;
    std::thread thread_;

    std::mutex mutex_;
    std::vector<std::function<void()>> commands_;  // guarded by mutex_
    std::vector<std::string> requested_;           // guarded by mutex_
    std::vector<std::string> devicesFrom_;         // guarded by mutex_

    // On the compositor's thread only.
    std::vector<Global*> globals_;
    std::vector<Device*> devices_;
    Offer selection_;
    bool hasSelection_ = false;
    std::vector<int> heldOpen_;

    friend struct Handlers;
};

}  // namespace mojikoro::testing
