// SPDX-License-Identifier: GPL-3.0-or-later
#include "mime/charsets.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "encoding/cp932.h"
#include "encoding/encoding.h"
#include "encoding/utf8.h"

namespace mojikoro::mime {
namespace {

// The Japanese charsets are decoded as the window decodes its texts (old JIS included);
// iconv decodes every other one it knows, so that a name it knows under another spelling
// means the same charset.
constexpr std::array<std::pair<std::string_view, CharsetKind>, 14> kJapaneseNames{{
    {"iso-2022-jp", CharsetKind::Iso2022Jp},
    {"csiso2022jp", CharsetKind::Iso2022Jp},
    {"shift_jis", CharsetKind::ShiftJis},
    {"shift-jis", CharsetKind::ShiftJis},
    {"sjis", CharsetKind::ShiftJis},
    {"x-sjis", CharsetKind::ShiftJis},
    {"ms_kanji", CharsetKind::ShiftJis},
    {"csshiftjis", CharsetKind::ShiftJis},
    {"cp932", CharsetKind::ShiftJis},
    {"windows-31j", CharsetKind::ShiftJis},
    {"euc-jp", CharsetKind::EucJp},
    {"x-euc-jp", CharsetKind::EucJp},
    {"eucjp", CharsetKind::EucJp},
    {"cseucpkdfmtjapanese", CharsetKind::EucJp},
}};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Charset names as iconv may be asked for them: a short token without "/" (which would ask
// iconv for error handling of its own).
bool IsPlainName(std::string_view name) {
    return !name.empty() && name.size() <= 40 && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == ':' || c == '+';
    });
}

bool IconvToUtf8(const std::string& name, std::string_view bytes, std::string& utf8) {
    if (!IsPlainName(name)) return false;
    const iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string out(bytes.size() * 3 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t done = 0;
    bool ok = true;
    // The last round, without input, ends a stateful charset in its initial state.
    for (bool flushed = false; ok && !flushed;) {
        char* w = out.data() + done;
        std::size_t outLeft = out.size() - done;
        const bool last = inLeft == 0;
        ok = (last ? iconv(cd, nullptr, nullptr, &w, &outLeft)
                   : iconv(cd, &in, &inLeft, &w, &outLeft)) != static_cast<std::size_t>(-1);
        done = out.size() - outLeft;
        if (!ok && errno == E2BIG) {
            out.resize(out.size() * 2);
            ok = true;
        } else {
            flushed = ok && last;
        }
    }
    iconv_close(cd);
    if (!ok) return false;
    out.resize(done);
    // glibc's UTF-8 reader lets through code points past U+10FFFF (F4 90 80 80): such a word
    // is no text.
    if (!encoding::IsUtf8(out)) return false;
    utf8 = std::move(out);
    return true;
}

}  // namespace

Charset CharsetNamed(std::string_view name) {
    name = name.substr(0, name.find('*'));
    std::string lower(name.size(), ' ');
    std::ranges::transform(name, lower.begin(), Lower);
    const auto found = std::ranges::find(kJapaneseNames, std::string_view(lower),
                                         &decltype(kJapaneseNames)::value_type::first);
    if (found == kJapaneseNames.end()) return {CharsetKind::OtherIconv, std::move(lower)};
    return {found->second, {}};
}

bool CharsetToUtf8(const Charset& charset, std::string_view bytes, std::string& utf8) {
    switch (charset.kind) {
        case CharsetKind::Iso2022Jp:
            utf8 = encoding::OldJisToUtf8(bytes);
            return true;
        case CharsetKind::ShiftJis:
            utf8 = encoding::Cp932ToUtf8(bytes);
            return true;
        case CharsetKind::EucJp:
            utf8 = encoding::EucToUtf8(bytes);
            return true;
        case CharsetKind::OtherIconv:
            return IconvToUtf8(charset.name, bytes, utf8);
    }
    return false;
}

}  // namespace mojikoro::mime
