// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh directory per test with helpers to write fixture files into it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "lookup/lookup_state.h"

namespace mojikoro::lookup::testing {

class LookupFixture : public ::testing::Test {
  protected:
    LookupFixture() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mojikoro-look-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        dir_ = pattern;
        programDir_ = dir_.string() + "/";
    }
    ~LookupFixture() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string Path(const std::string& name) const { return programDir_ + name; }

    std::string Write(const std::string& name, std::string_view bytes) const {
        const std::string path = Path(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Registers a file in slot n.
    void Register(int n, const std::string& name, std::string_view bytes,
                  std::string encoding = "") {
        state_.Slot(n) = DictSlot{Write(name, bytes), "", std::move(encoding), ""};
    }

    std::filesystem::path dir_;
    std::string programDir_;
    LookupState state_;
};

// A FIFO at `path`. Code that opens it for reading and blocks is set free after a few
// seconds (a writer opens and closes it), and Blocked() tells the test that it happened.
class FifoTrap {
  public:
    explicit FifoTrap(std::string path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) std::abort();
        guard_ = std::thread([this] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!done_ && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Succeeds only while a reader waits in open().
            while (!done_) {
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    blocked_ = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~FifoTrap() {
        done_ = true;
        guard_.join();
    }
    bool Blocked() const { return blocked_; }

  private:
    std::string path_;
    std::atomic<bool> done_{false};
    std::atomic<bool> blocked_{false};
    std::thread guard_;
};

// Lines joined, each followed by sep.
inline std::string Join(const std::vector<std::string>& lines, std::string_view sep) {
    std::string out;
    for (const auto& line : lines) {
        out += line;
        out += sep;
    }
    return out;
}

}  // namespace mojikoro::lookup::testing
