// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/dict_encoding.h"

#include <algorithm>

#include "lookup/dict_file.h"
#include "lookup/dict_slots.h"

namespace mojikoro::lookup {
namespace {

constexpr std::string_view kEncodings[] = {"SJIS", "JIS", "EUC", "ASCII"};
constexpr int kAsciiButton = 3;

}  // namespace

SampleRange EncodingSampleRange(std::int64_t fileSize, double fraction) {
    // A 1000-byte file gives 300 bytes and a 100-byte file 49; at 3 bytes or fewer the length is
    // not positive and the range stays empty.
    const std::int64_t length = fileSize > 300 ? 300 : fileSize / 2 - 1;
    if (length <= 0) return {};
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Rounded half up (the product is never negative) without llround, which alone would
    // make mojiconv load libm at every start.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    const auto start = static_cast<std::int64_t>(static_cast<double>(fileSize) * fraction + 0.5);
    // The computed start may be too near the end for a whole sample: move it back.
    return {std::clamp<std::int64_t>(start, 0, fileSize - length), length};
}

int EncodingButtonFor(encoding::EncodingKind kind) {
    switch (kind) {
        case encoding::EncodingKind::ShiftJis:
            return 0;
        case encoding::EncodingKind::Jis:
            return 1;
        case encoding::EncodingKind::Euc:
            return 2;
        default:
            return kAsciiButton;
    }
}

int GuessEncodingButton(std::string_view sample) {
    if (sample.empty()) return kAsciiButton;
    return EncodingButtonFor(encoding::ClassifyText(sample));
}

int GuessFileEncodingButton(const DictFile& file, double fraction) {
    const SampleRange range = EncodingSampleRange(file.Size(), fraction);
    // A read that returns no bytes also ends at the ASCII button.
    return GuessEncodingButton(range.length > 0 ? file.ReadAt(range.offset, range.length)
                                                : std::string());
}

std::string_view EncodingForButton(int index) {
    if (index < 0 || index > 3) return kEncodings[0];
    return kEncodings[index];
}

int ButtonForEncoding(std::string_view encoding) {
    const std::string trimmed = TrimBlanks(encoding);
    for (int i = 0; i < 4; ++i) {
        if (trimmed == kEncodings[i]) return i;
    }
    return 0;
}

// Blanks are not trimmed, unlike in ButtonForEncoding. The result views a constant, so it outlives
// `typed`.
std::optional<std::string_view> EncodingNamed(std::string_view typed) {
    for (std::string_view name : kEncodings) {
        if (SameIgnoringCase(typed, name)) return name;
    }
    return std::nullopt;
}

}  // namespace mojikoro::lookup
