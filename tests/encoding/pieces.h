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
// (text, sink, report, cores) none.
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
        routine(text, sink, nullptr, encoding::CoresOptions{});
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

// Texts of a few lines for the cut rules: each line end LF, CR LF or CR CR LF behind every
// kind of byte and in front of every kind. Behind: ASCII, a pair, a trail below 0x80, a lead
// and a space, a letter after a pair, an escape, and the line ends of Japanese prose: pairs,
// half-width katakana, EUC's single shifts whole and cut short, odd and malformed runs of
// high bytes.
inline std::vector<std::string> LineEndTexts() {
    const std::string before[] = {"a",
                                  "\x82\xA0",
                                  "\x82\x40",
                                  "\x82 ",
                                  "\x82\xA0/",
                                  "\xA4\xA2",
                                  "\xA4",
                                  "\x1B$B$\"",
                                  "\x1B(B",
                                  "\r",
                                  "",
                                  "\x82\xA0\x81\x42",               // あ。 in Shift_JIS
                                  "\xA4\xA2\xA1\xA3",               // あ。 in EUC
                                  "\x82\xA0\xB1\xDF",               // あ and two half-width
                                  "\x8E\xB1\x8E\xDF",               // the same two in EUC
                                  "\xA4\xA2\x8F\xB0\xA1",           // a JIS X 0212 character
                                  "\xA4\xA2\x8F\xB0",               // cut short
                                  "\xA4\xA2\x8E",                   // a single shift alone
                                  "\x82\xA0\x82",                   // an odd run
                                  "\xFF\xFD\x80\xA0\x8F\x8E\xFE"};  // no character
    const std::string ends[] = {"\n", "\r\n", "\r\r\n"};
    const std::string after[] = {"b", "\x82\xA0", "\xA4\xA2", "\x8E\xB1", "\x1B$B$\"", "\r\n", ""};
    std::vector<std::string> texts;
    for (const std::string& in : before) {
        for (const std::string& lineEnd : ends) {
            for (const std::string& next : after)
                texts.push_back(in + lineEnd + next + lineEnd + in + next + lineEnd + in);
        }
    }
    return texts;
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
