// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/arguments.h"

namespace mojikoro::cli {

bool IsHelpOption(std::string_view arg) { return arg == "--help" || arg == "-h"; }

std::string Needs(std::string_view name, std::string_view needs) {
    return std::string(name) + " needs " + std::string(needs);
}

std::string TakeFormat(std::string_view name, std::string_view value, bool& utf8) {
    if (value != "utf8" && value != "sjis") {
        return Needs(name, kFormats) + ", not '" + std::string(value) + "'";
    }
    utf8 = value == "utf8";
    return {};
}

bool Arguments::Next() {
    if (++i_ >= argc_) return false;
    name_ = argv_[i_];
    value_ = {};
    hasValue_ = false;
    // After "--" nothing is split, so a file named "--a=b" keeps its whole name.
    if (!endOfOptions_ && name_.starts_with("--")) {
        if (const auto eq = name_.find('='); eq != std::string_view::npos) {
            value_ = name_.substr(eq + 1);
            name_ = name_.substr(0, eq);
            hasValue_ = true;
        }
    }
    return true;
}

bool Arguments::TakeValue(std::string_view& value) {
    if (!hasValue_) {
        if (i_ + 1 >= argc_) return false;
        value_ = argv_[++i_];
        // Marks the value as taken, so a second call returns it again.
        hasValue_ = true;
    }
    value = value_;
    return true;
}

}  // namespace mojikoro::cli
