// SPDX-License-Identifier: GPL-3.0-or-later
// What ISO-2022-JP and EUC-JP hold beyond JIS X 0208, decoded and encoded back: the fuzz
// input picks a text of ASCII, JIS X 0208 kanji, half-width katakana and JIS X 0212
// characters, written as EUC-JP (SS2, SS3) and as ISO-2022-JP with ESC ( I segments, SO/SI
// and ESC $ ( D segments. The decodings to UTF-8 give what the system's EUC-JP gives, the
// JIS forms decode to the same text as the EUC form, the system's encoder turns that text
// back into the EUC bytes, and the Shift_JIS decodings hold every half-width katakana as
// its single byte.
#include <iconv.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "encoding/cp932.h"
#include "encoding/encoding.h"
#include "tests/encoding/pieces.h"
#include "tests/encoding/utf8_reference.h"

namespace {

std::string Iconv(const char* to, const char* from, const std::string& in, bool& ok) {
    iconv_t cd = iconv_open(to, from);
    std::string out(in.size() * 4 + 16, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    ok = cd != reinterpret_cast<iconv_t>(-1) &&
         iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
         inLeft == 0;
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// The text the input stands for, as EUC-JP and as ISO-2022-JP (JIS X 0201 katakana by
// ESC ( I when jisShift is false, else by SO/SI).
struct Forms {
    std::string euc;
    std::string jis;
    std::string sjisKana;  // the half-width katakana as Shift_JIS bytes, in order
    bool supplementary = false;
};

Forms Build(const std::uint8_t* data, std::size_t size) {
    Forms f;
    enum { Ascii, Kanji, Kana, Supplementary } mode = Ascii;
    auto to = [&](decltype(mode) m, std::string_view escape) {
        if (mode != m) f.jis += escape;
        mode = m;
    };
    const bool shift = size > 0 && (data[0] & 1) != 0;
    for (std::size_t i = 1; i + 2 < size; i += 3) {
        const int a = 0x21 + data[i + 1] % 94;
        const int b = 0x21 + data[i + 2] % 94;
        switch (data[i] % 4) {
            case 0:  // ASCII, never ESC, SO or SI
                to(Ascii, "\x1B(B");
                f.euc += static_cast<char>(0x20 + data[i + 1] % 95);
                f.jis += static_cast<char>(0x20 + data[i + 1] % 95);
                break;
            case 1: {  // JIS X 0208 row 16 up: kanji that EUC-JP and CP932 read alike
                const int row = 0x30 + data[i + 1] % 0x1F;
                to(Kanji, "\x1B$B");
                f.euc += {static_cast<char>(row | 0x80), static_cast<char>(b | 0x80)};
                f.jis += {static_cast<char>(row), static_cast<char>(b)};
                break;
            }
            case 2: {  // half-width katakana
                const int kana = 0x21 + data[i + 1] % 63;
                f.euc += {static_cast<char>(0x8E), static_cast<char>(kana | 0x80)};
                f.sjisKana += static_cast<char>(kana | 0x80);
                if (shift) {
                    to(Ascii, "\x1B(B");
                    f.jis += {'\x0E', static_cast<char>(kana), '\x0F'};
                } else {
                    to(Kana, "\x1B(I");
                    f.jis += static_cast<char>(kana);
                }
                break;
            }
            default:  // JIS X 0212
                f.supplementary = true;
                to(Supplementary, "\x1B$(D");
                f.euc += {static_cast<char>(0x8F), static_cast<char>(a | 0x80),
                          static_cast<char>(b | 0x80)};
                f.jis += {static_cast<char>(a), static_cast<char>(b)};
                break;
        }
    }
    to(Ascii, "\x1B(B");
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace enc = mojikoro::encoding;
    using mojikoro::testing::Joined;
    const Forms f = Build(data, size);
    const std::string utf8 = Joined(enc::EucToUtf8Pieces, f.euc);
    if (utf8 != mojikoro::testing::ReferenceEuc(f.euc)) std::abort();
    if (Joined(enc::JisToUtf8Pieces, f.jis) != utf8) std::abort();
    if (Joined(enc::OldJisToUtf8Pieces, f.jis) != utf8) std::abort();
    // Where the system's EUC-JP holds every character, it reads the bytes as the decoding
    // does and writes the decoding back as the same bytes.
    bool read = false;
    const std::string system = Iconv("UTF-8", "EUC-JP", f.euc, read);
    if (read) {
        if (system != utf8) std::abort();
        bool written = false;
        if (Iconv("EUC-JP", "UTF-8", utf8, written) != f.euc || !written) std::abort();
    }
    // In Shift_JIS the half-width katakana are their single bytes, from either form (JIS
    // X 0212 written as its EUC-JP bytes would blur the count).
    if (f.supplementary) return 0;
    for (const std::string& sjis :
         {enc::ExtendedEucToShiftJis(f.euc), enc::ExtendedJisToShiftJis(f.jis)}) {
        std::string kana;
        for (std::size_t i = 0; i < sjis.size(); ++i) {
            const auto b = static_cast<unsigned char>(sjis[i]);
            if ((b >= 0x81 && b <= 0x9F) || b >= 0xE0) {
                ++i;
            } else if (b >= 0xA1 && b <= 0xDF) {
                kana += static_cast<char>(b);
            }
        }
        if (kana != f.sjisKana) std::abort();
    }
    return 0;
}
