// SPDX-License-Identifier: GPL-3.0-or-later
// ReadSetting and WriteSetting over any settings file, section, key and value: nothing fails;
// a write that is accepted reads back as written (line breaks and NUL made blanks, blanks at
// the ends dropped, cut to 254 bytes), leaves every other key as it was and adds at most the
// section line and the key line, so a value can never add a key of its own.
//
// Input: section, key, other key and value lengths, the four texts over a small alphabet that
// is rich in profile-file syntax, then the file's bytes.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/profile_file.h"
#include "platform/settings.h"

namespace {

std::string Syntax(std::string_view& rest, std::size_t n) {
    static constexpr std::string_view kAlphabet{"aAkK =[]\r\n\t;\0#\x82\xa0", 16};
    n = std::min(n, rest.size());
    std::string out;
    for (char c : rest.substr(0, n))
        out += kAlphabet[static_cast<std::uint8_t>(c) % kAlphabet.size()];
    rest.remove_prefix(n);
    return out;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return out;
}

std::string_view Trimmed(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mojikoro::platform;
    if (size < 4) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::size_t sectionLen = data[0] % 8, keyLen = data[1] % 8, otherLen = data[2] % 8;
    const std::size_t valueLen = data[3] % 64 == 63 ? 400 : data[3] % 64;
    rest.remove_prefix(4);
    const std::string section = Syntax(rest, sectionLen);
    const std::string key = Syntax(rest, keyLen);
    const std::string other = Syntax(rest, otherLen);
    const std::string value = Syntax(rest, valueLen);
    const std::string_view fileText = rest;

    struct Scratch {
        std::string path = "/dev/shm/fuzz_settings_access." + std::to_string(::getpid()) + ".INI";
        ~Scratch() { ::unlink(path.c_str()); }
    };
    static const Scratch scratch;
    if (!WriteFileAtomically(scratch.path, fileText)) std::abort();

    int guards = 0;
    SettingsAccess settings([&](std::string_view, std::string_view) { ++guards; });
    settings.SelectSettingsSection(section, scratch.path);
    const std::string kDefault =
        "\x01"
        "default";
    const std::string otherBefore = settings.ReadSetting(other, kDefault);
    (void)settings.ReadSetting(key, kDefault);
    const int written = settings.WriteSetting(key, value);
    const auto after = ReadWholeFile(scratch.path);
    if (!after || guards != 0) std::abort();
    if (!written) {
        if (*after != fileText) std::abort();  // a refused write leaves the file alone
        return 0;
    }
    const std::string expected(Trimmed(SafeProfileValue(value)).substr(0, 254));
    if (settings.ReadSetting(key, kDefault) != expected) std::abort();
    if (Lower(Trimmed(other)) != Lower(Trimmed(key)) &&
        settings.ReadSetting(other, kDefault) != otherBefore)
        std::abort();
    const auto lineBreaks = [](std::string_view s) { return std::count(s.begin(), s.end(), '\n'); };
    if (lineBreaks(*after) > lineBreaks(fileText) + 3) std::abort();
    return 0;
}
