// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding never fails and gives back a text without words unchanged; every text that
// ISO-2022-JP can hold (and every UTF-8 text) encodes into lines and words within the limits
// and decodes back to itself, in ISO-2022-JP as the JIS encoder writes it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "encoding/cp932.h"
#include "mime/header.h"

using namespace mojikoro::mime;

namespace {

// What the words give back: UTF-8 words the value; ISO-2022-JP words what the JIS encoder
// writes of it (half-width katakana full-width), read back by the JIS decoder. Line ends
// come back as blanks anyway; blanks here, as the JIS encoder would take CR CR LF for the
// window's wrap mark.
std::string WrittenValue(std::string value, WordCharset charset) {
    if (charset == WordCharset::Utf8) return value;
    std::replace_if(
        value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    std::string jis;
    mojikoro::encoding::Utf8ToJisPieces(value, [&jis](std::string_view piece) {
        jis += piece;
        return true;
    });
    return mojikoro::encoding::OldJisToUtf8(jis);
}

void CheckEncoding(const std::string& value, WordCharset charset, std::size_t used) {
    const EncodedHeader encoded = EncodeHeader(value, charset, used);
    if (!encoded.error.empty()) {
        if (charset == WordCharset::Utf8) std::abort();
        return;
    }
    std::size_t column = used;
    for (const char c : encoded.text) {
        if (c == '\n')
            column = 0;
        else if (c != '\r' && ++column > kMaxLineLength)
            std::abort();
    }
    DecodedHeader back = DecodeHeader(encoded.text, TextForm::Utf8);
    // Without a word, the decoder leaves the folds in; with words, it writes line breaks and
    // controls as a header may hold them.
    if (!back.decodedAny) {
        for (std::size_t at; (at = back.text.find("\r\n ")) != std::string::npos;)
            back.text.erase(at, 2);
        if (back.text != value) std::abort();
    } else if (back.text != HeaderSafeText(WrittenValue(value, charset))) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const TextForm form : {TextForm::Utf8, TextForm::ShiftJis}) {
        const DecodedHeader decoded = DecodeHeader(text, form);
        if (!decoded.decodedAny && decoded.text != text) std::abort();
    }
    // The bytes read as Shift_JIS give texts of every kind of character the window holds.
    const std::size_t used = size == 0 ? 0 : data[0] % (kMaxFirstLineUsed + 1);
    const std::string value = mojikoro::encoding::Cp932ToUtf8(text);
    CheckEncoding(value, WordCharset::Iso2022Jp, used);
    CheckEncoding(value, WordCharset::Utf8, used);
    return 0;
}
