// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/settings_schema.h"

namespace mojikoro::platform {
namespace {

namespace fs = std::filesystem;
namespace ini = platform::ini;

// A variable set to nothing yields an empty string, not nullopt; the users of these values treat
// both as unset.
std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// Makes the directory exist; an error text when it cannot be had.
ProgramDirResult Prepare(const fs::path& dir) {
    std::error_code ec;
    fs::path absolute = fs::absolute(dir, ec);
    if (ec) absolute = dir;
    // Works on the text alone: "/a/b/../c" becomes "/a/c" even if b is a symbolic link.
    absolute = absolute.lexically_normal();
    // An error here is not final; the directory test below decides, and ec is kept to explain a
    // failure.
    fs::create_directories(absolute, ec);
    // The error-code form: a parent that cannot be searched must give the message, not throw.
    std::error_code statError;
    if (!fs::is_directory(absolute, statError)) {
        if (!ec) ec = statError;
        return {{},
                "Cannot use " + absolute.string() + " as the program directory" +
                    (ec ? ": " + ec.message() : std::string(": it is not a directory"))};
    }
    return {WithSlash(absolute.string()), {}};
}

}  // namespace

ProgramDirEnvironment CurrentProgramDirEnvironment() {
    ProgramDirEnvironment env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, executableDir stays empty and ResolveProgramDir skips that
    // candidate.
    if (!ec) env.executableDir = exe.parent_path().string();
    env.xdgConfigHome = Env("XDG_CONFIG_HOME");
    env.home = Env("HOME");
    if (!env.home || env.home->empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
            env.home = std::string(pw->pw_dir);
    }
    return env;
}

// The last option wins, so "--dir a --dir=b" gives "b". A "--dir" with nothing after it gives an
// empty string, which ResolveProgramDir reports as an error, unlike nullopt for no option.
std::optional<std::string> DirArgument(const std::vector<std::string>& arguments) {
    std::optional<std::string> dir;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--dir") {
            // Advancing i consumes the value, so it is not itself read as an option.
            dir = i + 1 < arguments.size() ? arguments[++i] : std::string();
        } else if (arg.rfind("--dir=", 0) == 0) {
            dir = arg.substr(6);
        }
    }
    return dir;
}

ProgramDirResult ResolveProgramDir(const std::optional<std::string>& dirArgument,
                                   const ProgramDirEnvironment& environment) {
    if (dirArgument) {
        if (dirArgument->empty()) return {{}, "The option --dir needs a directory"};
        return Prepare(*dirArgument);
    }
    if (!environment.executableDir.empty()) {
        const fs::path exeDir(environment.executableDir);
        std::error_code ec;
        const bool writable = environment.writable ? environment.writable(exeDir.string())
                                                   : ::access(exeDir.c_str(), W_OK) == 0;
        if (fs::is_regular_file(exeDir / ini::kFileName, ec) && writable) {
            return Prepare(exeDir);
        }
    }
    const std::string config = UserConfigDir(environment);
    if (config.empty()) return {{}, "Cannot find the home directory to keep the settings in"};
    return Prepare(fs::path(config) / "mojikoro");
}

std::string UserConfigDir(const ProgramDirEnvironment& environment) {
    if (environment.xdgConfigHome && !environment.xdgConfigHome->empty() &&
        fs::path(*environment.xdgConfigHome).is_absolute()) {
        return *environment.xdgConfigHome;
    }
    if (environment.home && !environment.home->empty()) {
        return (fs::path(*environment.home) / ".config").string();
    }
    return {};
}

}  // namespace mojikoro::platform
