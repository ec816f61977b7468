// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/autostart.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/message_texts.h"

namespace mojikoro::platform {

namespace fs = std::filesystem;

std::string AutostartEntryPath(const ProgramDirEnvironment& environment) {
    const std::string config = UserConfigDir(environment);
    if (config.empty()) return {};
    return (fs::path(config) / "autostart" / "mojikoro.desktop").string();
}

std::string ExecArgument(const std::string& argument) {
    // Reserved characters of the Exec key make the argument quoted; inside the quotes ", `, $
    // and \ take a backslash, and a literal % is %% everywhere.
    static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
    std::string exec;
    if (quote) exec += '"';
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) exec += '\\';
        if (c == '%') exec += '%';
        exec += c;
    }
    if (quote) exec += '"';
    // The whole value is a desktop entry string too: its own backslashes are doubled.
    std::string value;
    for (char c : exec) {
        if (c == '\\') value += '\\';
        value += c;
    }
    return value;
}

std::string AutostartEntry(const std::string& program, const std::string& programDir) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Mojikoro\n"
           "Comment=Show JIS, EUC and Shift_JIS clipboard texts decoded from login on\n"
           "Comment[ja]=ログインのときからクリップボードの日本語を変換して表示します\n"
           "Exec=" +
           ExecArgument(program) + " --dir " + ExecArgument(programDir) +
           "\n"
           "Icon=mojikoro\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEnabled(const std::string& entryPath) {
    if (entryPath.empty()) return false;
    const std::optional<std::string> entry = ReadWholeFile(entryPath);
    if (!entry) return false;
    std::istringstream lines(*entry);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "Hidden=true") return false;
    }
    return true;
}

FileWriteResult SetAutostart(const std::string& entryPath, bool enabled, const std::string& entry) {
    if (entryPath.empty()) return {false, {text::kNoHomeForAutostart}};
    std::error_code ec;
    if (!enabled) {
        if (fs::remove(entryPath, ec) || !ec) return {true, {}};
        return {false, {text::kCannotRemove, {entryPath, ec.message()}}};
    }
    const fs::path dir = fs::path(entryPath).parent_path();
    fs::create_directories(dir, ec);
    if (ec) return {false, {text::kCannotCreate, {dir.string(), ec.message()}}};
    return WriteFileAtomically(entryPath, entry);
}

}  // namespace mojikoro::platform
