// SPDX-License-Identifier: GPL-3.0-or-later
// The input method's state as the hook asks it, against a session bus that has stopped: it
// takes connections (the kernel does, for a stopped process) and never says a word.

#include "hotkeylib/fcitx5_state.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace mojikoro::hotkeylib {
namespace {

class SilentBus {
  public:
    explicit SilentBus(const std::string& path) {
        listen_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        ok_ = bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
              listen(listen_, 16) == 0 && pipe(stop_) == 0;
        if (ok_) thread_ = std::thread([this] { Serve(); });
    }
    ~SilentBus() {
        if (thread_.joinable()) {
            [[maybe_unused]] const ssize_t n = write(stop_[1], "x", 1);
            thread_.join();
        }
        for (const int fd : accepted_) close(fd);
        close(listen_);
    }
    bool ok() const { return ok_; }
    int Connections() const { return connections_; }

  private:
    void Serve() {
        for (;;) {
            pollfd fds[2] = {{listen_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            poll(fds, 2, -1);
            if (fds[1].revents != 0) return;
            const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            accepted_.push_back(fd);  // held open, never read
            ++connections_;
        }
    }
    int listen_ = -1;
    int stop_[2] = {-1, -1};
    bool ok_ = false;
    std::vector<int> accepted_;
    std::atomic<int> connections_ = 0;
    std::thread thread_;
};

// Each Ctrl press and each hotkey press asks: with the bus stopped before the first one,
// the first ask tries once within its time limit, and the asks after it leave the bus alone
// (before, the first ask waited for the bus's answer as long as it stayed stopped).
TEST(Fcitx5State, AStoppedBusIsTriedOnceWithinTheLimitNotAtEveryKey) {
    const std::string path = ::testing::TempDir() + "stopped-bus-" + std::to_string(getpid());
    unlink(path.c_str());
    SilentBus bus(path);
    ASSERT_TRUE(bus.ok());
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string restore = saved != nullptr ? saved : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
    {
        Fcitx5State state(std::chrono::milliseconds(100));
        for (int key = 0; key < 50; ++key) EXPECT_FALSE(state.IsActive());
    }
    EXPECT_EQ(bus.Connections(), 1);
    if (saved != nullptr) {
        setenv("DBUS_SESSION_BUS_ADDRESS", restore.c_str(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    unlink(path.c_str());
}

}  // namespace
}  // namespace mojikoro::hotkeylib
