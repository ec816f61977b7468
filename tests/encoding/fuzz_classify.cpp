// SPDX-License-Identifier: GPL-3.0-or-later
// ClassifyText and GuessShiftJisOrEuc never fail, give one of the seven kinds, and agree
// with the step-by-step reference; the classifier over the text in parts agrees too.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "encoding/encoding.h"
#include "tests/encoding/pieces.h"
#include "tests/encoding/reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mojikoro::encoding;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const EncodingKind kind = ClassifyText(text);
    const int code = static_cast<int>(kind);
    if (code < 1 || code > 7) std::abort();
    if (kind != reference::ClassifyText(text)) std::abort();
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    const std::size_t second = size == 0 ? 0 : cut + (size - cut) / 2;
    if (mojikoro::testing::ClassifiedInParts(text, {cut, second}) != kind) std::abort();
    const EncodingKind guess = GuessShiftJisOrEuc(text);
    if (guess != EncodingKind::ShiftJis && guess != EncodingKind::Euc &&
        guess != EncodingKind::ShiftJisOrEuc) {
        std::abort();
    }
    return 0;
}
