// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decodings of JIS and EUC to UTF-8 worked out slowly, for tests and fuzz targets to
// hold the one-pass decoders against: the steps' own calls (encoding/steps.h) without the
// predicted road and the fused tables, each JIS X 0208 pair looked up in the system's
// EUC-JP, everything else through the codec as Windows decodes it.

#include <iconv.h>

#include <string>
#include <vector>

#include "encoding/cp932.h"
#include "encoding/cp932_tables.h"
#include "encoding/steps.h"

namespace mojikoro::testing {

// The one character the system's EUC-JP gives bytes as UTF-8, or empty.
inline std::string EucJpByIconv(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "EUC-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok || inLeft != 0) return {};
    out.resize(out.size() - outLeft);
    return out;
}

inline std::string Utf8Of(char16_t u) {
    std::string utf8;
    if (u < 0x80) {
        utf8 += static_cast<char>(u);
    } else if (u < 0x800) {
        utf8 += static_cast<char>(0xC0 | u >> 6);
        utf8 += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        utf8 += static_cast<char>(0xE0 | u >> 12);
        utf8 += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        utf8 += static_cast<char>(0x80 | (u & 0x3F));
    }
    return utf8;
}

// Shift_JIS as Windows decodes it: Cp932ToUtf8, with each pair CP932 writes as another as
// its character rather than a carried code point.
inline std::string WindowsDecoded(const std::string& bytes) {
    std::string utf8;
    for (const char16_t u : encoding::Cp932ToUtf16(bytes))
        utf8 += Utf8Of(encoding::cp932::IsDoubled(u)
                           ? encoding::cp932::kDoubledUnits[u - encoding::kCarriedPairBase]
                           : u);
    return utf8;
}

// The character the system's EUC-JP gives two bytes 0xA1..0xFE (JIS X 0208), or with
// supplementary 0x8F and them (JIS X 0212), as UTF-8; empty when it has none.
inline std::string EucJpCharacter(int b1, int b2, bool supplementary) {
    static const std::vector<std::string> table = [] {
        std::vector<std::string> t(2 * 94 * 94);
        for (int i = 0; i < 94 * 94; ++i) {
            const std::string pair = {static_cast<char>(0xA1 + i / 94),
                                      static_cast<char>(0xA1 + i % 94)};
            t[i] = EucJpByIconv(pair);
            t[94 * 94 + i] = EucJpByIconv("\x8F" + pair);
        }
        return t;
    }();
    return table[(supplementary ? 94 * 94 : 0) + (b1 - 0xA1) * 94 + b2 - 0xA1];
}

// The decodings to UTF-8 worked out step by step, from the steps' own calls (the road and
// the fused tables left out): a JIS X 0208 pair is the character the system's EUC-JP gives
// it, else its Shift_JIS bytes go through the codec as Windows decodes them; half-width
// katakana and JIS X 0212 are their characters.
class ReferenceUtf8Out {
  public:
    using Cursor = int;
    void Raw(const encoding::detail::Byte* p, std::size_t n) {
        sjis_.append(reinterpret_cast<const char*>(p), n);
    }
    void JisPairs(const encoding::detail::Byte* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            Pair(p[2 * i] + 0x80, p[2 * i + 1] + 0x80,
                 encoding::detail::kShiftJisOfJis[p[2 * i] << 8 | p[2 * i + 1]]);
    }
    Cursor Begin(std::size_t) { return 0; }
    const encoding::detail::Byte* Ascii(Cursor&, const encoding::detail::Byte* p,
                                        const encoding::detail::Byte*) {
        sjis_ += static_cast<char>(*p);
        return p + 1;
    }
    Cursor Single(Cursor c, encoding::detail::Byte b) {
        sjis_ += static_cast<char>(b);
        return c;
    }
    Cursor EucPair(Cursor c, encoding::detail::Byte b1, encoding::detail::Byte b2) {
        Pair(b1, b2, encoding::detail::kShiftJisOfEuc[b1 << 8 | b2]);
        return c;
    }
    Cursor Unpaired(Cursor c) {
        sjis_ += "???";
        return c;
    }
    Cursor Kana(Cursor c, encoding::detail::Byte b) {
        Put(encoding::Cp932ToUtf8(std::string(1, static_cast<char>(b))));
        return c;
    }
    Cursor Supplementary(Cursor c, encoding::detail::Byte b1, encoding::detail::Byte b2) {
        const std::string character = EucJpCharacter(b1, b2, true);
        if (!character.empty()) {
            Put(character);
        } else {
            for (const int b : {0x8F, int{b1}, int{b2}})
                Put(Utf8Of(static_cast<char16_t>(encoding::kCarriedByteBase + b)));
        }
        return c;
    }
    void End(Cursor) {}
    static bool Plain(const Cursor&) { return false; }
    static char*& At(Cursor&) {
        static char* none = nullptr;
        return none;
    }
    static int PlainPairs(char*&, const encoding::detail::Byte*, int) { return 0; }
    std::string Finish() {
        utf8_ += WindowsDecoded(sjis_);
        sjis_.clear();
        return utf8_;
    }

  private:
    // A lead byte the Shift_JIS so far leaves waiting pairs with what comes next.
    bool LeadWaits() const {
        std::size_t i = 0;
        while (i < sjis_.size()) {
            const auto b = static_cast<unsigned char>(sjis_[i]);
            if (!encoding::cp932::IsLead(b)) {
                ++i;
            } else if (i + 1 == sjis_.size()) {
                return true;
            } else {
                i += encoding::cp932::PairUnit(b, static_cast<unsigned char>(sjis_[i + 1])) != 0
                         ? 2
                         : 1;
            }
        }
        return false;
    }
    void Put(const std::string& character) {
        utf8_ += WindowsDecoded(sjis_);
        sjis_.clear();
        utf8_ += character;
    }
    void Pair(int e1, int e2, const encoding::detail::PairBytes& bytes) {
        std::string character;
        if (e1 >= 0xA1 && e1 <= 0xFE && e2 >= 0xA1 && e2 <= 0xFE)
            character = EucJpCharacter(e1, e2, false);
        const std::string sjis(reinterpret_cast<const char*>(bytes.bytes), 2);
        if (character.empty() &&
            encoding::cp932::PairCharacter(bytes.bytes[0], bytes.bytes[1]) != 0)
            character = WindowsDecoded(sjis);
        if (!character.empty() && !LeadWaits()) {
            Put(character);
        } else {
            sjis_ += sjis;
        }
    }
    std::string sjis_;
    std::string utf8_;
};

inline std::string ReferenceJis(const std::string& text, bool oldJis) {
    ReferenceUtf8Out out;
    encoding::detail::DecodeJisExtendedSteps(text, out, oldJis);
    return out.Finish();
}

inline std::string ReferenceEuc(const std::string& text) {
    ReferenceUtf8Out out;
    encoding::detail::DecodeEucSteps<true>(text, out);
    return out.Finish();
}

}  // namespace mojikoro::testing
