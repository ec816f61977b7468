// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for the tests and fuzz targets of the piece-wise conversions: the pieces a
// streaming routine hands out, joined again, and the part-wise steps run over a text in parts.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "encoding/cores.h"
#include "encoding/parts.h"

namespace mojikoro::testing {

// What a streaming routine (text, sink) hands its sink, joined; counts the pieces if asked.
// A routine that also takes cores options is given the default ones, one that takes a report
// (text, sink, report) none.
template <typename Routine>
std::string Joined(Routine routine, std::string_view text, int* count = nullptr) {
    std::string joined;
    const std::function<bool(std::string_view)> sink = [&](std::string_view piece) {
        joined += piece;
        if (count != nullptr) ++*count;
        return true;
    };
    if constexpr (std::is_invocable_v<Routine, std::string_view, decltype(sink)>) {
        routine(text, sink);
    } else if constexpr (std::is_invocable_v<Routine, std::string_view, decltype(sink),
                                             const encoding::CoresOptions&>) {
        routine(text, sink, encoding::CoresOptions{});
    } else {
        routine(text, sink, nullptr);
    }
    return joined;
}

// A part-wise step over a text cut at the given positions (ascending), the bytes each part
// leaves put in front of the next, as mojiconv's reader does. Empty when a part leaves more
// than it may (kMostLeft bytes, none at the end).
inline std::optional<std::string> InParts(const encoding::PartStep& step, std::string_view text,
                                          const std::vector<std::size_t>& cuts) {
    using encoding::detail::Byte;
    encoding::detail::Writer out(text.size());
    std::string part;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const bool last = i == cuts.size();
        const std::size_t to = last ? text.size() : cuts[i];
        part += text.substr(from, to - from);
        from = to;
        const auto* p = reinterpret_cast<const Byte*>(part.data());
        const Byte* end = p + part.size();
        const Byte* stop = step(p, end, last, out);
        if (static_cast<std::size_t>(end - stop) > (last ? 0 : encoding::kMostLeft))
            return std::nullopt;
        part.erase(0, static_cast<std::size_t>(stop - p));
    }
    return std::string(out.View());
}

// The same cut after every byte.
inline std::optional<std::string> ByteByByte(const encoding::PartStep& step,
                                             std::string_view text) {
    std::vector<std::size_t> cuts;
    for (std::size_t i = 1; i < text.size(); ++i) cuts.push_back(i);
    return InParts(step, text, cuts);
}

// TextClassifier over a text cut at the given positions, as InParts hands them over.
inline encoding::EncodingKind ClassifiedInParts(std::string_view text,
                                                const std::vector<std::size_t>& cuts) {
    encoding::TextClassifier classifier;
    InParts([&](const encoding::detail::Byte* p, const encoding::detail::Byte* end, bool last,
                encoding::detail::Writer&) { return classifier.Part(p, end, last); },
            text, cuts);
    return classifier.Kind();
}

}  // namespace mojikoro::testing
