// SPDX-License-Identifier: GPL-3.0-or-later
// The codec never fails and decode-then-encode gives back every byte string, through UTF-8
// and UTF-16; any input read as UTF-8 encodes without fault; the one-pass conversions
// from JIS or EUC to UTF-8 give what the slow reference gives, those from UTF-8 to JIS or
// EUC what the character-at-a-time reference gives, and so does the part-wise encoder over
// the text in two parts; the window's carrying form gives back every byte string too.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "encoding/cp932.h"
#include "encoding/encoding.h"
#include "tests/encoding/pieces.h"
#include "tests/encoding/unicode_reference.h"
#include "tests/encoding/utf8_reference.h"

using mojikoro::testing::Joined;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    using namespace mojikoro::encoding;
    if (Utf8ToCp932(Cp932ToUtf8(bytes)) != bytes) std::abort();
    if (Utf16ToCp932(Cp932ToUtf16(bytes)) != bytes) std::abort();
    const auto carried = Unheld::Carried;
    if (Utf8ToCp932(Cp932ToUtf8(bytes, carried), carried) != bytes) std::abort();
    if (Utf16ToCp932(Cp932ToUtf16(bytes, carried), carried) != bytes) std::abort();
    if (Utf8ToCp932(bytes).size() > size) std::abort();
    namespace enc = mojikoro::encoding;
    const std::string text(bytes);
    if (Joined(JisToUtf8Pieces, bytes) != mojikoro::testing::ReferenceJis(text, false))
        std::abort();
    if (Joined(EucToUtf8Pieces, bytes) != mojikoro::testing::ReferenceEuc(text)) std::abort();
    if (Joined(OldJisToUtf8Pieces, bytes) != mojikoro::testing::ReferenceJis(text, true))
        std::abort();
    const std::string jis = reference::Utf8ToIso2022Jp(bytes);
    if (Joined(Utf8ToJisPieces, bytes) != jis) std::abort();
    if (Joined(Utf8ToEucPieces, bytes) != reference::Utf8ToEucJp(bytes)) std::abort();
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    if (mojikoro::testing::InParts(Utf8ToJisParts(), bytes, {cut}) != jis) std::abort();
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    }
    if (Utf16ToCp932(units).size() > 2 * units.size()) std::abort();
    return 0;
}
