// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/services.h"

namespace mojikoro::platform {

std::string FillIn(std::string_view format, const std::vector<std::string>& args) {
    std::string filled;
    filled.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(format[i + 1] - '1');
            if (n < args.size()) {
                filled += args[n];
                ++i;
                continue;
            }
        }
        filled += c;
    }
    return filled;
}

std::string EnglishText(const Message& message) {
    std::vector<std::string> args = message.args;
    for (const Message& reason : message.reasons) args.push_back(EnglishText(reason));
    return FillIn(message.format, args);
}

}  // namespace mojikoro::platform
