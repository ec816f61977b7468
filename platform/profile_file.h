// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Profile files ("INI" files) with the semantics of the Windows profile functions that the
// settings rely on. Qt-free; the settings access and the CLI use it.
//
// Format read: lines end in CR LF or in LF alone. A section line is "[name]" (blanks around
// it and around the name are ignored). A key line holds the key, "=" and the value; the
// blanks (spaces, tabs, a stray CR) around the key and around the value are removed on read, as
// Windows does. Sections and keys match without regard to ASCII case; the first section and
// the first key of a name count. There is no quoting: quotes are part of the value. Lines
// before the first section, lines without "=" and any other lines are kept but never match.
//
// Writing changes only the one line of the key: it is replaced in place (keeping that line's
// own line end), or added after the last non-empty line of its section, or the section is
// added at the end of the file. All other bytes stay as they were. New lines end in CR LF.
//
// A written value can never add lines or keys: CR, LF and NUL in a value are each replaced
// by a blank. A section or key name that is empty or holds CR, LF or NUL (a key also "=",
// or begins with "[", a section also "]") is refused: the write does nothing and reports failure.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mojikoro::platform {

// GetPrivateProfileString on a file's text: the value of the key, or the default when the
// section or key is missing; at most bufferSize - 1 bytes of it (nothing when bufferSize is
// 0). A key with an empty value gives the empty text, not the default.
std::string GetProfileString(std::string_view fileText, std::string_view section,
                             std::string_view key, std::string_view defaultValue,
                             std::size_t bufferSize);

// WritePrivateProfileString on a file's text: the new text, or nothing when the section or
// key name is refused (see above).
std::optional<std::string> SetProfileString(std::string_view fileText, std::string_view section,
                                            std::string_view key, std::string_view value);

// The value as it will be written: CR, LF and NUL replaced by blanks.
std::string SafeProfileValue(std::string_view value);

// The same on a file. A missing or unreadable file reads as empty (so the default comes
// back); a write to a missing file creates it. The file is replaced atomically. A write that
// fails is told once per file (TellFailedSave): the caller keeps the value for its next save.
std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize);
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace mojikoro::platform
