// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting with the desktop session: the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/mojikoro.desktop (~/.config/autostart/ by default), which the
// session starts at login while it is there.

#include <string>

#include "platform/atomic_file.h"
#include "platform/program_dir.h"

namespace mojikoro::platform {

// Where the entry lives; empty without a home directory.
std::string AutostartEntryPath(const ProgramDirEnvironment& environment);

// The entry that starts `program` with its program directory (each quoted as a desktop
// entry's Exec line needs).
std::string AutostartEntry(const std::string& program, const std::string& programDir);

// One argument of an Exec line, quoted where it must be, with the escapes of a desktop entry's
// value on top ("a b" -> "\"a b\"", a backslash inside quotes -> four).
std::string ExecArgument(const std::string& argument);

// Whether the session starts the program: the entry is there and not switched off by a
// "Hidden=true" line (how desktops disable an entry without removing it).
bool AutostartEnabled(const std::string& entryPath);

// Writes the entry (atomically, creating the autostart directory) or removes it. Removing a
// missing entry succeeds.
FileWriteResult SetAutostart(const std::string& entryPath, bool enabled, const std::string& entry);

}  // namespace mojikoro::platform
