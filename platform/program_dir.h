// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program keeps its files (MOJIKORO.INI, MOJIKORO.STR, the word lists).

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mojikoro::platform {

// What the choice depends on, gathered from the process by CurrentProgramDirEnvironment()
// and given by hand in tests.
struct ProgramDirEnvironment {
    std::string executableDir;                 // directory of the running program
    std::optional<std::string> xdgConfigHome;  // $XDG_CONFIG_HOME when set
    std::optional<std::string> home;           // $HOME, else the user's home from the password file
    // Whether this process may create files in a directory; empty: ask the system (access W_OK).
    std::function<bool(const std::string& dir)> writable;
};

ProgramDirEnvironment CurrentProgramDirEnvironment();

// The DIR of "--dir DIR" or "--dir=DIR" among the arguments (the last one wins); nothing when
// absent. An empty result means "--dir" was given without a directory.
std::optional<std::string> DirArgument(const std::vector<std::string>& arguments);

struct ProgramDirResult {
    std::string dir;    // absolute, ends in "/"; empty on failure
    std::string error;  // why no directory could be had, in the user's terms
};

// `--dir DIR` when given (created when missing); otherwise the executable's directory when it
// already holds MOJIKORO.INI and may be written (a portable install); otherwise
// $XDG_CONFIG_HOME/mojikoro/ (an unset, empty or relative value means ~/.config), created.
ProgramDirResult ResolveProgramDir(const std::optional<std::string>& dirArgument,
                                   const ProgramDirEnvironment& environment);

// The user's configuration directory: $XDG_CONFIG_HOME when it is absolute, else ~/.config;
// empty without a home directory.
std::string UserConfigDir(const ProgramDirEnvironment& environment);

}  // namespace mojikoro::platform
