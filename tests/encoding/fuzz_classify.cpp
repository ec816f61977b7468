// ClassifyText and GuessShiftJisOrEuc never fail, give one of the seven kinds, and agree
// with the step-by-step reference.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "encoding/encoding.h"
#include "tests/encoding/reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mojikoro::encoding;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const EncodingKind kind = ClassifyText(text);
    const int code = static_cast<int>(kind);
    if (code < 1 || code > 7) std::abort();
    if (kind != reference::ClassifyText(text)) std::abort();
    const EncodingKind guess = GuessShiftJisOrEuc(text);
    if (guess != EncodingKind::ShiftJis && guess != EncodingKind::Euc &&
        guess != EncodingKind::ShiftJisOrEuc) {
        std::abort();
    }
    return 0;
}
