// SPDX-License-Identifier: GPL-3.0-or-later
// The four conversions never fail and agree with the step-by-step references; every
// Shift_JIS pair the encoders write is within the JIS range; their pieces join to the
// whole result, and their part-wise steps over the text in two parts (cut where the first
// byte says) give the same bytes as over the whole.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "encoding/encoding.h"
#include "encoding/parts.h"
#include "tests/encoding/pieces.h"
#include "tests/encoding/reference.h"

using namespace mojikoro::encoding;
using mojikoro::testing::InParts;
using mojikoro::testing::Joined;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (JisToShiftJis(text) != reference::JisToShiftJis(text)) std::abort();
    if (OldJisToShiftJis(text) != reference::JisToShiftJis(reference::NormalizeOldJisEscapes(text)))
        std::abort();
    if (EucToShiftJis(text) != reference::EucToShiftJis(text)) std::abort();
    if (ShiftJisToEuc(text) != reference::ShiftJisToEuc(text)) std::abort();
    if (ShiftJisToJis(text) != reference::ShiftJisToJis(text)) std::abort();
    // Decoding never grows a text beyond what its dangling byte can add.
    if (JisToShiftJis(text).size() > size) std::abort();
    if (EucToShiftJis(text).size() > size + 2) std::abort();
    if (Joined(JisToShiftJisPieces, text) != JisToShiftJis(text)) std::abort();
    if (Joined(OldJisToShiftJisPieces, text) != OldJisToShiftJis(text)) std::abort();
    if (Joined(EucToShiftJisPieces, text) != EucToShiftJis(text)) std::abort();
    if (Joined(ShiftJisToJisPieces, text) != ShiftJisToJis(text)) std::abort();
    if (Joined(ShiftJisToEucPieces, text) != ShiftJisToEuc(text)) std::abort();
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    if (InParts(JisToShiftJisParts(), text, {cut}) != std::optional(JisToShiftJis(text)))
        std::abort();
    if (InParts(OldJisToShiftJisParts(), text, {cut}) != std::optional(OldJisToShiftJis(text)))
        std::abort();
    if (InParts(EucToShiftJisParts(), text, {cut}) != std::optional(EucToShiftJis(text)))
        std::abort();
    if (InParts(ShiftJisToJisParts(), text, {cut}) != std::optional(ShiftJisToJis(text)))
        std::abort();
    if (InParts(ShiftJisToEucParts(), text, {cut}) != std::optional(ShiftJisToEuc(text)))
        std::abort();
    if (size >= 2) {
        const JisPair j = ShiftJisPairToJis(data[0], data[1]);
        if (j.row < 0x21 || j.row > 0x7E || j.cell < 0x21 || j.cell > 0x7E) std::abort();
        if (JisPairToShiftJis(data[0], data[1]).size() != 2) std::abort();
    }
    return 0;
}
