/*
 * Steps through argv with one index. Next splits an inline value from its name, and TakeValue
 * either returns that value or moves the index on, so the following Next skips a value already
 * taken.
 */
#include "cli/arguments.h"

namespace mojikoro::cli {

bool IsHelpOption(std::string_view arg) { return arg == "--help" || arg == "-h"; }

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

std::string Arguments::TakeFormat(bool& utf8) {
    const std::string option(name_);
    std::string_view value;
    if (!TakeValue(value)) return option + " needs utf8 or sjis";
    if (value != "utf8" && value != "sjis") {
        return option + " needs utf8 or sjis, not '" + std::string(value) + "'";
    }
    utf8 = value == "utf8";
    return {};
}

}  // namespace mojikoro::cli
