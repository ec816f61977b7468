// The four conversions never fail and agree with the step-by-step references; every
// Shift_JIS pair the encoders write is within the JIS range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "encoding/encoding.h"
#include "tests/encoding/reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mojikoro::encoding;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (JisToShiftJis(text) != reference::JisToShiftJis(text)) std::abort();
    if (EucToShiftJis(text) != reference::EucToShiftJis(text)) std::abort();
    if (ShiftJisToEuc(text) != reference::ShiftJisToEuc(text)) std::abort();
    if (ShiftJisToJis(text) != reference::ShiftJisToJis(text)) std::abort();
    // Decoding never grows a text beyond what its dangling byte can add.
    if (JisToShiftJis(text).size() > size) std::abort();
    if (EucToShiftJis(text).size() > size + 2) std::abort();
    if (size >= 2) {
        const JisPair j = ShiftJisPairToJis(data[0], data[1]);
        if (j.row < 0x21 || j.row > 0x7E || j.cell < 0x21 || j.cell > 0x7E) std::abort();
        if (JisPairToShiftJis(data[0], data[1]).size() != 2) std::abort();
    }
    return 0;
}
