// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The charsets whose encoded words are decoded, found by the names mail uses for them.

#include <string>
#include <string_view>

namespace mojikoro::mime {

enum class CharsetKind { Iso2022Jp, ShiftJis, EucJp, OtherIconv };

struct Charset {
    CharsetKind kind;
    std::string name;  // for OtherIconv: the name in lower case, for iconv
    bool operator==(const Charset&) const = default;
};

// The charset a word names, without regard to case and with an RFC 2231 language suffix
// ("US-ASCII*EN") set aside.
Charset CharsetNamed(std::string_view name);

// The bytes of one or more joined words as UTF-8; false when they are not text in that
// charset (UTF-8 that is not well formed, a byte above 0x7F in US-ASCII) or iconv knows no
// such charset. The Japanese charsets never fail: like the window's texts, they go through
// the encoding core and the host code page.
bool CharsetToUtf8(const Charset& charset, std::string_view bytes, std::string& utf8);

}  // namespace mojikoro::mime
