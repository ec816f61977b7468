#pragma once
// Helpers for the tests and fuzz targets of the piece-wise conversions: the pieces a
// streaming routine hands out, joined again, and the encoders run over a text in two parts.

#include <optional>
#include <string>
#include <string_view>

#include "encoding/steps.h"

namespace mojikoro::testing {

// What a streaming routine (text, sink) hands its sink, joined; counts the pieces if asked.
template <typename Routine>
std::string Joined(Routine routine, std::string_view text, int* count = nullptr) {
    std::string joined;
    routine(text, [&](std::string_view piece) {
        joined += piece;
        if (count != nullptr) ++*count;
        return true;
    });
    return joined;
}

// The Shift_JIS-to-JIS (or EUC) encoder over a text cut in two at `cut`, the bytes the first
// part leaves put in front of the second. Empty when a part leaves more than it may (two
// bytes, none at the end).
inline std::optional<std::string> InTwoParts(std::string_view text, std::size_t cut, bool jis) {
    using encoding::detail::Byte;
    encoding::detail::Writer out(text.size());
    bool kanji = false;
    bool leftTooMuch = false;
    auto part = [&](std::string_view bytes, bool last) {
        const auto* p = reinterpret_cast<const Byte*>(bytes.data());
        const Byte* end = p + bytes.size();
        const Byte* stop = jis ? encoding::detail::ShiftJisToJisPart(p, end, last, kanji, out)
                               : encoding::detail::ShiftJisToEucPart(p, end, last, out);
        if (end - stop > (last ? 0 : 2)) leftTooMuch = true;
        return std::string(reinterpret_cast<const char*>(stop),
                           static_cast<std::size_t>(end - stop));
    };
    const std::string left = part(text.substr(0, cut), false);
    part(left + std::string(text.substr(cut)), true);
    if (leftTooMuch) return std::nullopt;
    return std::string(out.View());
}

}  // namespace mojikoro::testing
