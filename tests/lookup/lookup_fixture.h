#pragma once
// A fresh directory per test with helpers to write fixture files into it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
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
