// SPDX-License-Identifier: GPL-3.0-or-later
// Telling a whole message from a header block or any other text.
#include <optional>
#include <string_view>

#include "mime/header.h"

namespace mojikoro::mime {
namespace {

// "Name:" with a name of printable ASCII other than the colon (RFC 5322's field name).
bool IsField(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return false;
    for (const char c : line.substr(0, colon)) {
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

bool IsContinuation(std::string_view line) {
    return !line.empty() && (line.front() == ' ' || line.front() == '\t');
}

}  // namespace

std::optional<MessageParts> SplitMessage(std::string_view text) {
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) return std::nullopt;  // no empty line: no body
        std::size_t end = lf;
        if (end > start && text[end - 1] == '\r') --end;
        const std::string_view line = text.substr(start, end - start);
        if (line.empty()) {
            if (first) return std::nullopt;
            // The previous line's end (LF or CR LF) begins the gap.
            std::size_t headerEnd = start - 1;
            if (headerEnd > 0 && text[headerEnd - 1] == '\r') --headerEnd;
            return MessageParts{text.substr(0, headerEnd),
                                text.substr(headerEnd, lf + 1 - headerEnd), text.substr(lf + 1)};
        }
        const bool fits = first ? IsField(line) || line.starts_with("From ")
                                : IsField(line) || IsContinuation(line);
        if (!fits) return std::nullopt;
        start = lf + 1;
    }
}

}  // namespace mojikoro::mime
