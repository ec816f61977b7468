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

bool SameIgnoringCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == y; });
}

bool SameNames(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// The longest charset name iconv is asked for.
constexpr std::size_t kMostNameLength = 40;

// Charset names as iconv may be asked for them: a short token without "/" (which would ask
// iconv for error handling of its own), in lower case.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name.size() <= kMostNameLength && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == ':' || c == '+';
    });
}

bool IconvToUtf8(const char* name, std::string_view bytes, std::string& utf8) {
    const iconv_t cd = iconv_open("UTF-8", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    const std::size_t start = utf8.size();
    utf8.resize(start + bytes.size() * 3 + 16);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t done = start;
    bool ok = true;
    // The last round, without input, ends a stateful charset in its initial state.
    for (bool flushed = false; ok && !flushed;) {
        char* w = utf8.data() + done;
        std::size_t outLeft = utf8.size() - done;
        const bool last = inLeft == 0;
        ok = (last ? iconv(cd, nullptr, nullptr, &w, &outLeft)
                   : iconv(cd, &in, &inLeft, &w, &outLeft)) != static_cast<std::size_t>(-1);
        done = utf8.size() - outLeft;
        if (!ok && errno == E2BIG) {
            utf8.resize(start + (utf8.size() - start) * 2);
            ok = true;
        } else {
            flushed = ok && last;
        }
    }
    iconv_close(cd);
    utf8.resize(ok ? done : start);
    // glibc's UTF-8 reader lets through code points past U+10FFFF (F4 90 80 80): such a word
    // is no text.
    if (ok && !encoding::IsUtf8(std::string_view(utf8).substr(start))) {
        utf8.resize(start);
        return false;
    }
    return ok;
}

// UTF-8 and US-ASCII as iconv reads them, without opening iconv for every word: iconv takes
// exactly the well-formed UTF-8 that IsUtf8 takes (a signature kept), and the bytes below
// 0x80 as US-ASCII, and gives them back unchanged.
bool AppendChecked(std::string_view bytes, bool ascii, std::string& utf8) {
    const bool text =
        ascii ? encoding::AsciiRun(bytes, 0) == bytes.size() : encoding::IsUtf8(bytes);
    if (text) utf8 += bytes;
    return text;
}

bool OtherToUtf8(std::string_view name, std::string_view bytes, std::string& utf8) {
    if (SameIgnoringCase(name, "utf-8") || SameIgnoringCase(name, "utf8"))
        return AppendChecked(bytes, false, utf8);
    if (SameIgnoringCase(name, "us-ascii")) return AppendChecked(bytes, true, utf8);
    char lower[kMostNameLength + 1];
    if (name.size() > kMostNameLength) return false;
    std::ranges::transform(name, lower, Lower);
    lower[name.size()] = '\0';
    return IsPlainName({lower, name.size()}) && IconvToUtf8(lower, bytes, utf8);
}

}  // namespace

bool Charset::operator==(const Charset& other) const noexcept {
    return kind == other.kind && (kind != CharsetKind::OtherIconv || SameNames(name, other.name));
}

Charset CharsetNamed(std::string_view name) noexcept {
    name = name.substr(0, name.find('*'));
    for (const auto& [known, kind] : kJapaneseNames) {
        if (SameIgnoringCase(name, known)) return {kind, {}};
    }
    return {CharsetKind::OtherIconv, name};
}

bool CharsetToUtf8(const Charset& charset, std::string_view bytes, std::string& utf8) {
    switch (charset.kind) {
        case CharsetKind::Iso2022Jp:
        case CharsetKind::EucJp: {
            const auto append = [&](std::string_view piece) {
                utf8 += piece;
                return true;
            };
            if (charset.kind == CharsetKind::Iso2022Jp) {
                encoding::OldJisToUtf8Pieces(bytes, append);
            } else {
                encoding::EucToUtf8Pieces(bytes, append);
            }
            return true;
        }
        case CharsetKind::ShiftJis:
            // The NEC-selected IBM rows (0xED, 0xEE), where Python's cp932 writes 髙 and 﨑,
            // are their characters here, not the codec's carried code points.
            encoding::Cp932ToUtf8Pieces(bytes, [&](std::string_view piece) {
                utf8 += piece;
                return true;
            });
            return true;
        case CharsetKind::OtherIconv:
            return OtherToUtf8(charset.name, bytes, utf8);
    }
    return false;
}

}  // namespace mojikoro::mime
