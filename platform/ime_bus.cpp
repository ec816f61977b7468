// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ime_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace mojikoro::platform {
namespace {

using Clock = std::chrono::steady_clock;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// "%2f" and the like in a D-Bus address value.
std::string Unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size() && std::isxdigit(value[i + 1]) != 0 &&
            std::isxdigit(value[i + 2]) != 0) {
            out += static_cast<char>(
                std::strtol(std::string(value.substr(i + 1, 2)).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n')) line.pop_back();
    return line;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IsLayoutEngine(std::string_view name) { return name.starts_with("xkb:"); }

// The Japanese input methods of IBus that Debian packages.
bool IsJapaneseEngine(std::string_view name) {
    static constexpr std::array<std::string_view, 4> kJapanese = {"anthy", "mozc", "kkc", "skk"};
    return std::any_of(kJapanese.begin(), kJapanese.end(),
                       [name](std::string_view known) { return name.starts_with(known); });
}

}  // namespace

std::optional<UnixBusSocket> FirstUnixSocket(std::string_view addresses) {
    while (!addresses.empty()) {
        const std::size_t end = addresses.find(';');
        std::string_view address = addresses.substr(0, end);
        addresses = end == std::string_view::npos ? std::string_view() : addresses.substr(end + 1);
        if (!address.starts_with("unix:")) continue;
        address.remove_prefix(5);
        while (!address.empty()) {
            const std::size_t comma = address.find(',');
            const std::string_view pair = address.substr(0, comma);
            address =
                comma == std::string_view::npos ? std::string_view() : address.substr(comma + 1);
            if (pair.starts_with("path=")) return UnixBusSocket{Unescaped(pair.substr(5)), false};
            if (pair.starts_with("abstract="))
                return UnixBusSocket{Unescaped(pair.substr(9)), true};
        }
    }
    return std::nullopt;
}

bool BusAnswers(std::string_view addresses, std::chrono::milliseconds limit) {
    const std::optional<UnixBusSocket> socketName = FirstUnixSocket(addresses);
    if (!socketName) return true;
    const Clock::time_point deadline = Clock::now() + limit;
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    const std::size_t room = sizeof where.sun_path - (socketName->abstract ? 1 : 0) - 1;
    if (socketName->name.size() > room) return false;
    std::memcpy(where.sun_path + (socketName->abstract ? 1 : 0), socketName->name.data(),
                socketName->name.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (socketName->abstract ? 1 : 0) +
                               socketName->name.size() + (socketName->abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&where), length) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN) return false;
        pollfd writable{fd, POLLOUT, 0};
        if (::poll(&writable, 1, MillisecondsLeft(deadline)) != 1) return false;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
    }
    // The credentials byte, then AUTH EXTERNAL with the uid in hexadecimal digits of its
    // decimal form: the way a D-Bus server reads an EXTERNAL identity.
    const std::string uid = std::to_string(::getuid());
    std::string hello("\0AUTH EXTERNAL ", 15);
    for (const char c : uid) {
        std::array<char, 3> hex{};
        std::snprintf(hex.data(), hex.size(), "%02x", static_cast<unsigned char>(c));
        hello += hex.data();
    }
    hello += "\r\n";
    if (::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size()))
        return false;
    std::string answer;
    while (answer.find("\r\n") == std::string::npos && answer.size() < 512) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, MillisecondsLeft(deadline)) != 1) return false;
        std::array<char, 256> buffer{};
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0) return false;
        answer.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return answer.starts_with("OK ");
}

std::string SessionBusAddress() {
    if (std::string address = Environment("DBUS_SESSION_BUS_ADDRESS"); !address.empty())
        return address;
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    struct stat info {};
    if (!runtime.empty() && ::stat((runtime + "/bus").c_str(), &info) == 0 &&
        S_ISSOCK(info.st_mode))
        return "unix:path=" + runtime + "/bus";
    return {};
}

IbusEnvironment CurrentIbusEnvironment() {
    IbusEnvironment env;
    env.ibusAddress = Environment("IBUS_ADDRESS");
    env.configHome = Environment("XDG_CONFIG_HOME");
    if (env.configHome.empty()) {
        std::string home = Environment("HOME");
        if (home.empty()) {
            if (const passwd* user = ::getpwuid(::getuid()); user != nullptr) home = user->pw_dir;
        }
        env.configHome = home + "/.config";
    }
    env.machineId = FirstLine("/etc/machine-id");
    if (env.machineId.empty()) env.machineId = FirstLine("/var/lib/dbus/machine-id");
    env.display = Environment("DISPLAY");
    env.waylandDisplay = Environment("WAYLAND_DISPLAY");
    return env;
}

std::vector<std::string> IbusAddressFiles(const IbusEnvironment& env) {
    std::vector<std::string> files;
    const std::string dir = env.configHome + "/ibus/bus/" + env.machineId + "-";
    if (!env.waylandDisplay.empty()) files.push_back(dir + "unix-" + env.waylandDisplay);
    // host:number.screen, the host empty for the local machine.
    std::string host = "unix";
    std::string number = "0";
    if (const std::size_t colon = env.display.find(':'); colon != std::string::npos) {
        if (colon > 0) host = env.display.substr(0, colon);
        number = env.display.substr(colon + 1);
        if (const std::size_t dot = number.find('.'); dot != std::string::npos) number.resize(dot);
    }
    files.push_back(dir + host + "-" + number);
    return files;
}

std::string IbusAddressInFile(std::string_view contents) {
    std::istringstream lines{std::string(contents)};
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("IBUS_ADDRESS=")) return line.substr(13);
    }
    return {};
}

std::string IbusAddress(const IbusEnvironment& env) {
    if (!env.ibusAddress.empty()) return env.ibusAddress;
    for (const std::string& file : IbusAddressFiles(env)) {
        if (std::string address = IbusAddressInFile(ReadWhole(file)); !address.empty())
            return address;
    }
    return {};
}

std::vector<std::string> GVariantStrings(std::string_view text) {
    std::vector<std::string> strings;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char quote = text[i];
        if (quote != '\'' && quote != '"') continue;
        std::string value;
        for (++i; i < text.size() && text[i] != quote; ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) ++i;
            value += text[i];
        }
        strings.push_back(std::move(value));
    }
    return strings;
}

IbusEngines EnginesFromPreload(const std::vector<std::string>& names) {
    IbusEngines engines;
    const auto japanese = std::find_if(
        names.begin(), names.end(), [](const std::string& name) { return IsJapaneseEngine(name); });
    const auto other = std::find_if(names.begin(), names.end(),
                                    [](const std::string& name) { return !IsLayoutEngine(name); });
    if (japanese != names.end()) {
        engines.japanese = *japanese;
    } else if (other != names.end()) {
        engines.japanese = *other;
    }
    const auto layout = std::find_if(names.begin(), names.end(),
                                     [](const std::string& name) { return IsLayoutEngine(name); });
    if (layout != names.end()) engines.layout = *layout;
    return engines;
}

IbusEngines EnginesFromGnomeSources(const std::vector<std::string>& flatPairs) {
    std::vector<std::string> ibus;
    IbusEngines engines;
    for (std::size_t i = 0; i + 1 < flatPairs.size(); i += 2) {
        const std::string& kind = flatPairs[i];
        const std::string& value = flatPairs[i + 1];
        if (kind == "ibus") ibus.push_back(value);
        if (kind == "xkb" && engines.layout.empty()) {
            // "de+nodeadkeys" is layout de with variant nodeadkeys.
            const std::size_t plus = value.find('+');
            engines.layout = "xkb:" + value.substr(0, plus) + ":" +
                             (plus == std::string::npos ? "" : value.substr(plus + 1)) + ":";
        }
    }
    engines.japanese = EnginesFromPreload(ibus).japanese;
    return engines;
}

std::string ResolveLayoutEngine(const std::string& layout, const std::vector<std::string>& names) {
    if (layout.empty() || !layout.ends_with(':')) return layout;
    const auto found = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
        return name.starts_with(layout);
    });
    return found != names.end() ? *found : std::string();
}

}  // namespace mojikoro::platform
