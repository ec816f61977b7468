// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A D-Bus server stand-in on a Unix socket of its own: it accepts connections and answers
// the first line of authentication with the given line, or never (empty): a bus that
// accepts and then says nothing.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <utility>

namespace mojikoro::testing {

class StandInBus {
  public:
    StandInBus(std::string path, std::string answer) : path_(std::move(path)) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        path_.copy(where.sun_path, sizeof where.sun_path - 1);
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&where), sizeof where);
        ::listen(listener_, 4);
        thread_ = std::thread([this, answer = std::move(answer)] {
            for (;;) {
                const int client = ::accept(listener_, nullptr, nullptr);
                if (client < 0 || stop_) {
                    if (client >= 0) ::close(client);
                    return;
                }
                held_[static_cast<std::size_t>(accepted_.load())] = client;  // kept open
                ++accepted_;
                std::array<char, 256> request{};
                [[maybe_unused]] const ssize_t n =
                    ::recv(client, request.data(), request.size(), 0);
                if (!answer.empty()) {
                    [[maybe_unused]] const ssize_t w =
                        ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
                }
                if (accepted_ == static_cast<int>(held_.size())) return;
            }
        });
    }
    ~StandInBus() {
        stop_ = true;
        // Wakes the accept.
        const int poke = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        path_.copy(where.sun_path, sizeof where.sun_path - 1);
        ::connect(poke, reinterpret_cast<const sockaddr*>(&where), sizeof where);
        thread_.join();
        ::close(poke);
        for (int i = 0; i < accepted_; ++i) ::close(held_[static_cast<std::size_t>(i)]);
        ::unlink(path_.c_str());
        ::close(listener_);
    }
    std::string Address() const { return "unix:path=" + path_; }
    // Connections accepted so far, and of those the ones the other side has not closed.
    int Accepted() const { return accepted_; }
    int StillOpen() const {
        int open = 0;
        for (int i = 0; i < accepted_; ++i) {
            pollfd check{held_[static_cast<std::size_t>(i)], POLLRDHUP, 0};
            if (::poll(&check, 1, 0) == 0) ++open;
        }
        return open;
    }

  private:
    std::string path_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::array<int, 16> held_{};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

}  // namespace mojikoro::testing
