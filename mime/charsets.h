// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The charsets whose encoded words are decoded, found by the names mail uses for them.

#include <string>
#include <string_view>

namespace mojikoro::mime {

enum class CharsetKind { Iso2022Jp, ShiftJis, EucJp, OtherIconv };

struct Charset {
    CharsetKind kind;
    // For OtherIconv: the name as the word spells it (a view of the word), for iconv; names
    // that differ in case alone are one charset.
    std::string_view name;
    bool operator==(const Charset& other) const noexcept;
};

// The charset a word names, without regard to case and with an RFC 2231 language suffix
// ("US-ASCII*EN") set aside. The result views `name`.
Charset CharsetNamed(std::string_view name) noexcept;

// Appends the bytes of one or more joined words as UTF-8 to utf8; false (utf8 as it was)
// when they are not text in that charset (UTF-8 that is not well formed, a byte above 0x7F
// in US-ASCII) or iconv knows no such charset. The Japanese charsets never fail: like the
// window's texts, they go through the encoding core and the host code page.
bool CharsetToUtf8(const Charset& charset, std::string_view bytes, std::string& utf8);

}  // namespace mojikoro::mime
