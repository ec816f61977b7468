// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoding/cp932.h"

#include <algorithm>
#include <array>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "encoding/cp932_tables.h"
#include "encoding/parallel.h"
#include "encoding/parts.h"
#include "encoding/scan.h"
#include "encoding/steps.h"
#include "encoding/unicode_out.h"
#include "encoding/utf8.h"

namespace mojikoro::encoding {
namespace {

using detail::AnyHigh;
using detail::Byte;
using detail::FindHigh;
using detail::OutputBuffer;

namespace t = cp932;

// Writes the UTF-8 of a character above 0x7F, packed as the fused tables hold it.
inline char* PutUtf8(char* w, std::uint32_t code) noexcept {
    w[0] = static_cast<char>(code);
    w[1] = static_cast<char>(code >> 8);
    w[2] = static_cast<char>(code >> 16);
    // Kana and kanji take three bytes: a predicted branch keeps the cursor from waiting
    // for the table lookup.
    if (code >> 24 == 3) [[likely]]
        return w + 3;
    return w + (code >> 24);
}

// Writes the UTF-8 of a unit above 0x7F; kana and kanji (three bytes) on the predicted road.
inline char* PutUnitUtf8(char* w, char16_t u) noexcept {
    if (u >= 0x800) [[likely]] {
        // One store of four bytes (the room always holds one more): the fourth is
        // overwritten by what comes next or lies past the end.
        std::uint32_t bytes =
            (0xE0u | u >> 12) | (0x80u | (u >> 6 & 0x3Fu)) << 8 | (0x80u | (u & 0x3Fu)) << 16;
        if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap32(bytes);
        std::memcpy(w, &bytes, 4);
        return w + 3;
    }
    w[0] = static_cast<char>(0xC0 | u >> 6);
    w[1] = static_cast<char>(0x80 | (u & 0x3F));
    return w + 2;
}

// Whether CP932 has no bytes for code point cp (cp > 0x7F).
inline bool NoCp932Bytes(char32_t cp) noexcept { return cp >= 0x10000 || t::kEncode[cp] == 0; }

// The length of the carried character at p (kCarriedCharLead, then the UTF-8 of a character
// CP932 cannot hold), with its code point in cp when asked; 0 when p starts none.
inline std::size_t CarriedLength(const Byte* p, const Byte* end, char32_t* cp = nullptr) {
    if (*p != kCarriedCharLead || end - p < 3) return 0;
    char32_t c = 0;
    const std::size_t n = ReadUtf8(p + 1, end, c);
    if (n < 2 || !NoCp932Bytes(c)) return 0;
    if (cp != nullptr) *cp = c;
    return n + 1;
}

inline char16_t* PutUtf16(char16_t* w, char32_t cp) noexcept {
    if (cp < 0x10000) {
        *w = static_cast<char16_t>(cp);
        return w + 1;
    }
    w[0] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
    w[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    return w + 2;
}

// Whether the packed UTF-8 of a pair is a carried code point (U+F000 up to U+F6FF): its
// first byte is 0xEF and its second from that of U+F000 up to below that of U+F700.
constexpr bool PacksDoubled(std::uint32_t code) noexcept {
    constexpr std::uint32_t kFirst = t::PackUtf8(kCarriedPairBase) >> 8 & 0xFF;
    constexpr std::uint32_t kPast = t::PackUtf8(kCarriedByteBase) >> 8 & 0xFF;
    return (code & 0xFF) == 0xEF && (code >> 8 & 0xFF) - kFirst < kPast - kFirst;
}
static_assert(PacksDoubled(t::PackUtf8(kCarriedPairBase)) &&
              !PacksDoubled(t::PackUtf8(kCarriedByteBase)) && !PacksDoubled(t::PackUtf8(0x4E9C)) &&
              !PacksDoubled(t::PackUtf8(0xFF5E)));

// Decodes CP932 bytes into UTF-8 (Char = char) or UTF-16 (Char = char16_t), after what
// out holds already; with kCarried, carried characters as themselves; with kCharacters
// (UTF-8 only), a pair that CP932 writes as another as its character, not a carried code
// point.
template <class Char, bool kCarried = false, bool kCharacters = false>
void DecodeCp932(std::string_view bytes, OutputBuffer<Char>& out) {
    // At most three UTF-8 bytes or one UTF-16 unit per input byte.
    constexpr std::size_t kPerByte = sizeof(Char) == 1 ? 3 : 1;
    constexpr std::ptrdiff_t kChunk = 1 << 16;
    const Byte* p = reinterpret_cast<const Byte*>(bytes.data());
    const Byte* end = p + bytes.size();
    while (p < end) {
        // ASCII is itself in both forms.
        if constexpr (sizeof(Char) == 1) {
            while (p < end && *p < 0x80) {
                const Byte* stop = p + std::min<std::ptrdiff_t>(end - p, kChunk);
                char* w = out.Room(static_cast<std::size_t>(stop - p));
                p = detail::CopyAscii(p, stop, w);
                out.Commit(w);
            }
        } else {
            const Byte* high = FindHigh(p, end);
            Char* w = out.Room(static_cast<std::size_t>(high - p));
            out.Commit(std::copy(p, high, w));
            p = high;
        }
        while (p < end && *p >= 0x80) {
            // A chunk whose worst case fits in what is reserved, so that the estimate,
            // not the worst case, decides when the text must move.
            const auto fits = static_cast<std::ptrdiff_t>(out.Spare() / kPerByte) - 1;
            const std::ptrdiff_t chunk = std::clamp<std::ptrdiff_t>(fits, 16, kChunk);
            const Byte* stop = p + std::min<std::ptrdiff_t>(end - p, chunk);
            Char* w = out.Room(static_cast<std::size_t>(stop - p + 1) * kPerByte);
            // A pair when the two bytes make one (never for a single-byte character),
            // else the byte on its own. The step is a branch, not a computed value: in a
            // run of kanji it is predicted, so the next character does not wait for the
            // table lookup of this one.
            for (; p < stop && *p >= 0x80;) {
                const Byte b = *p;
                if constexpr (sizeof(Char) == 1) {
                    const std::uint32_t code = end - p >= 2 ? t::PairUtf8(b, p[1]) : 0;
                    if (code != 0) [[likely]] {
                        if constexpr (kCharacters) {
                            if (PacksDoubled(code)) [[unlikely]] {
                                w = PutUnitUtf8(w, t::PairCharacter(b, p[1]));
                                p += 2;
                                continue;
                            }
                        }
                        p += 2;
                        w = PutUtf8(w, code);
                    } else if (const std::size_t n = kCarried ? CarriedLength(p, end) : 0) {
                        std::memcpy(w, p + 1, n - 1);
                        w += n - 1;
                        p += n;
                    } else {
                        w = PutUnitUtf8(w, t::kByteUnits[b]);
                        p += 1;
                    }
                } else {
                    char16_t unit = end - p >= 2 ? t::PairUnit(b, p[1]) : 0;
                    if (unit != 0) [[likely]] {
                        p += 2;
                    } else if (char32_t cp = 0;
                               const std::size_t n = kCarried ? CarriedLength(p, end, &cp) : 0) {
                        w = PutUtf16(w, cp);
                        p += n;
                        continue;
                    } else {
                        unit = t::kByteUnits[b];
                        p += 1;
                    }
                    *w++ = unit;
                }
            }
            out.Commit(w);
        }
    }
}

// Encoding for a target that holds whatever CP932 holds: nothing to count.
struct NoCount {
    static constexpr bool kWritesLonger = false;
    static std::uint16_t Code(std::uint16_t code, char32_t) noexcept { return code; }
    void Pair(std::uint16_t, char32_t) noexcept {}
    void Single(std::uint16_t, char32_t) noexcept {}
    static char* PutUnheld(char* w, char32_t) noexcept {
        *w = '?';
        return w + 1;
    }
    void Invalid() noexcept {}
};

// Encoding for ISO-2022-JP or EUC-JP, whose second step (encoding/unicode_out.h) writes
// the CP932 bytes: the user-defined area and the carried bytes no target holds become "?";
// for JIS the yen sign and overline are handed over as their marks, for EUC a JIS X 0212
// character as kSupplementaryMark and its two EUC bytes (one byte longer than the UTF-8 of
// ©). Counts what becomes "?", the half-width katakana JIS writes full-width and the NEC and
// IBM extensions.
class TargetCount {
  public:
    static constexpr bool kWritesLonger = true;
    TargetCount(EncodeReport& report, bool jis) noexcept : report_(report), jis_(jis) {}
    std::uint16_t Code(std::uint16_t code, char32_t cp) const noexcept {
        if (code < 0x80) [[likely]]
            return jis_ && code == '\\' && cp == 0xA5    ? detail::kYenMark
                   : jis_ && code == '~' && cp == 0x203E ? detail::kOverlineMark
                                                         : code;
        if (code >= 0xF040 && code <= 0xF9FC) return 0;              // user-defined
        if (code < 0x100 && (code < 0xA1 || code > 0xDF)) return 0;  // a carried byte
        return code;
    }
    void Pair(std::uint16_t code, char32_t) noexcept {
        const unsigned lead = code >> 8;
        if (lead == 0x87 || lead == 0xED || lead == 0xEE || lead >= 0xFA) [[unlikely]]
            ++report_.extensions;
    }
    void Single(std::uint16_t code, char32_t) noexcept {
        if (jis_ && code >= 0xA1 && code <= 0xDF) [[unlikely]]
            ++report_.halfWidth;
    }
    char* PutUnheld(char* w, char32_t cp) noexcept {
        if (const std::uint16_t euc = jis_ ? 0 : detail::Jis0212Code(cp); euc != 0) {
            w[0] = static_cast<char>(detail::kSupplementaryMark);
            w[1] = static_cast<char>(euc >> 8);
            w[2] = static_cast<char>(euc & 0xFF);
            return w + 3;
        }
        if (report_.unencodable++ == 0) report_.first = cp;
        *w = '?';
        return w + 1;
    }
    void Invalid() noexcept { ++report_.invalid; }

  private:
    EncodeReport& report_;
    bool jis_;
};

// The bytes of a carried character: the lead, then its UTF-8.
inline char* PutCarried(char* w, char32_t cp) noexcept {
    *w++ = static_cast<char>(kCarriedCharLead);
    if (cp < 0x800) {
        w[0] = static_cast<char>(0xC0 | cp >> 6);
        w[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return w + 2;
    }
    if (cp < 0x10000) {
        w[0] = static_cast<char>(0xE0 | cp >> 12);
        w[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        w[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return w + 3;
    }
    w[0] = static_cast<char>(0xF0 | cp >> 18);
    w[1] = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    w[2] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    w[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return w + 4;
}

// Encoding for the window's text: what CP932 cannot hold is carried.
struct CarryCount : NoCount {
    static constexpr bool kWritesLonger = true;
    static char* PutUnheld(char* w, char32_t cp) noexcept { return PutCarried(w, cp); }
};

// Writes the CP932 bytes of one code point, or what the count writes for one CP932 lacks.
template <class Count>
inline char* PutCp932(char* w, char32_t cp, Count& count) {
    const std::uint16_t code = count.Code(cp < 0x10000 ? t::kEncode[cp] : 0, cp);
    // A branch the compiler keeps: the cursor then does not wait for the table lookup.
    if (__builtin_expect(code >= 0x100, 1)) {
        count.Pair(code, cp);
        w[0] = static_cast<char>(code >> 8);
        w[1] = static_cast<char>(code & 0xFF);
        return w + 2;
    }
    if (code == 0 && cp != 0) [[unlikely]]
        return count.PutUnheld(w, cp);
    count.Single(code, cp);
    *w = static_cast<char>(code);
    return w + 1;
}

// The steps of the JIS and EUC decodings (encoding/steps.h) written straight as UTF-8, in
// one pass: a JIS X 0208 pair as EUC-JP reads it (cp932::kFusedJis), anything else as
// Cp932ToUtf8 gives its Shift_JIS bytes, but a pair CP932 writes as another as its
// character. A pair whose Shift_JIS bytes make a character takes one lookup; anything else
// goes through the codec a byte at a time, with a lead byte held until the byte after it
// shows whether they pair.
class Utf8Out {
  public:
    struct Cursor {
        char* w;
        Byte pending;  // a lead byte waiting for the next byte, or 0
    };

    explicit Utf8Out(OutputBuffer<char>& out) : out_(out) {}

    void Raw(const Byte* p, std::size_t n) {
        const Byte* end = p + n;
        while (p < end) {
            const Byte* stop = p + std::min<std::ptrdiff_t>(end - p, kChunk);
            Cursor c = Begin(static_cast<std::size_t>(stop - p));
            // Mostly a short run of ASCII between two kanji segments: copied after one
            // check of the whole run rather than a search that stops at every byte.
            if (c.pending == 0 && !AnyHigh(p, static_cast<std::size_t>(stop - p))) [[likely]] {
                std::memcpy(c.w, p, static_cast<std::size_t>(stop - p));
                c.w += stop - p;
                p = stop;
            }
            while (p < stop) {
                if (c.pending == 0) {
                    p = detail::CopyAscii(p, stop, c.w);
                    if (p == stop) break;
                }
                c = Feed(c, *p++);
            }
            End(c);
        }
    }
    void JisPairs(const Byte* p, std::size_t pairs) {
        while (pairs != 0) {
            const std::size_t step = std::min<std::size_t>(pairs, kChunk / 2);
            Cursor c = Begin(2 * step);
            for (std::size_t i = 0; i < step; ++i, p += 2)
                c = Pair(c, t::kFusedJis, detail::kShiftJisOfJis, p[0], p[1]);
            End(c);
            pairs -= step;
        }
    }
    // At most three bytes out per byte in, and the lead byte held from before.
    Cursor Begin(std::size_t n) { return {out_.Room(3 * n + 6), pending_}; }
    // A byte held from before may pair with the first: that one goes through the codec.
    const Byte* Ascii(Cursor& c, const Byte* p, const Byte* end) const noexcept {
        if (c.pending != 0) {
            c = Feed(c, *p);
            return p + 1;
        }
        return detail::CopyAscii(p, end, c.w);
    }
    Cursor Single(Cursor c, Byte b) const noexcept { return Feed(c, b); }
    Cursor EucPair(Cursor c, Byte b1, Byte b2) const noexcept {
        return Pair(c, t::kFusedEuc, detail::kShiftJisOfEuc, b1, b2);
    }
    Cursor Unpaired(Cursor c) const noexcept { return Feed(Feed(Feed(c, '?'), '?'), '?'); }
    Cursor Kana(Cursor c, Byte b) const noexcept {
        return Put(c, static_cast<char16_t>(0xFF61 + (b - 0xA1)));
    }
    // A JIS X 0212 code that EUC-JP leaves empty is carried as its three bytes.
    Cursor Supplementary(Cursor c, Byte b1, Byte b2) const noexcept {
        if (const char16_t unit = t::Jis0212Unit(b1, b2); unit != 0) return Put(c, unit);
        for (const Byte b : {Byte{0x8F}, b1, b2})
            c = Put(c, static_cast<char16_t>(kCarriedByteBase + b));
        return c;
    }
    void End(Cursor c) noexcept {
        out_.Commit(c.w);
        pending_ = c.pending;
    }
    static bool Plain(const Cursor& c) noexcept { return c.pending == 0; }
    static char*& At(Cursor& c) noexcept { return c.w; }
    // Kana and kanji: eight lookups and stores of four bytes, no branch for n, when each of
    // the n characters takes three bytes; else one at a time, up to a pair that makes no
    // character on its own.
    static int PlainPairs(char*& w, const Byte* p, int n) noexcept {
        unsigned notThree = 0;  // a bit for each such pair
        for (int i = 0; i < detail::kRunPairs; ++i) {
            const std::uint32_t code = t::kFusedJis[p[2 * i] << 8 | p[2 * i + 1]];
            std::memcpy(w + 3 * i, &code, 4);
            notThree |= static_cast<unsigned>(code >> 24 != 3) << i;
        }
        notThree &= (1u << n) - 1;
        if (notThree == 0) [[likely]] {
            w += 3 * n;
            return n;
        }
        for (int i = 0; i < n; ++i) {
            const std::uint32_t code = t::kFusedJis[p[2 * i] << 8 | p[2 * i + 1]];
            if (code == 0) return i;
            w = PutUtf8(w, code);
        }
        return n;
    }
    // A lead byte at the end of the text stands alone.
    void Finish() {
        if (pending_ == 0) return;
        char* w = out_.Room(4);
        out_.Commit(PutUnitUtf8(w, t::kByteUnits[pending_]));
        pending_ = 0;
    }

  private:
    static constexpr std::ptrdiff_t kChunk = detail::kChunk;

    Cursor Pair(Cursor c, const std::uint32_t (&fused)[0x10000], const detail::PairTable& bytes,
                Byte b1, Byte b2) const noexcept {
        const std::uint32_t code = fused[b1 << 8 | b2];
        if (c.pending == 0 && code != 0) [[likely]] {
            c.w = PutUtf8(c.w, code);
            return c;
        }
        const auto& sjis = bytes[static_cast<std::size_t>(b1 << 8 | b2)].bytes;
        return Feed(Feed(c, sjis[0]), sjis[1]);
    }

    // A character of its own: a lead byte held from before stands alone.
    Cursor Put(Cursor c, char16_t unit) const noexcept {
        if (c.pending != 0) {
            c.w = PutUnitUtf8(c.w, t::kByteUnits[c.pending]);
            c.pending = 0;
        }
        c.w = PutUnitUtf8(c.w, unit);
        return c;
    }

    // One Shift_JIS byte through the codec; a pair CP932 writes as another is its character.
    Cursor Feed(Cursor c, Byte b) const noexcept {
        if (c.pending != 0) {
            const char16_t unit = t::PairCharacter(c.pending, b);
            c.w = PutUnitUtf8(c.w, unit != 0 ? unit : t::kByteUnits[c.pending]);
            c.pending = 0;
            if (unit != 0) return c;
        }
        if (b < 0x80) {
            *c.w++ = static_cast<char>(b);
        } else if (t::IsLead(b)) {
            c.pending = b;
        } else {
            c.w = PutUnitUtf8(c.w, t::kByteUnits[b]);
        }
        return c;
    }

    OutputBuffer<char>& out_;
    Byte pending_ = 0;
};

// From cores.from on, in parts on several cores, cut by the rule.
template <class Steps>
void DecodeToUtf8Pieces(std::string_view text, const std::function<bool(std::string_view)>& sink,
                        const CoresOptions& cores, CutRule rule, Steps steps) {
    if (text.size() >= cores.from) {
        ConvertOnCores(
            text, rule,
            [steps](std::size_t, std::string_view part, OutputBuffer<char>& buffer) {
                Utf8Out out(buffer);
                steps(part, out);
                out.Finish();
            },
            sink, cores);
        return;
    }
    OutputBuffer<char> buffer(text.size() + text.size() / 2 + 4, sink);
    Utf8Out out(buffer);
    steps(text, out);
    out.Finish();
    buffer.Drain();
}

}  // namespace

void JisToUtf8Pieces(std::string_view jis, const std::function<bool(std::string_view)>& sink,
                     const CoresOptions& cores) {
    DecodeToUtf8Pieces(
        jis, sink, cores, CutRule::KanjiOut,
        [](std::string_view text, Utf8Out& out) { detail::DecodeJisExtendedSteps(text, out); });
}

void OldJisToUtf8Pieces(std::string_view jis, const std::function<bool(std::string_view)>& sink,
                        const CoresOptions& cores) {
    DecodeToUtf8Pieces(jis, sink, cores, CutRule::KanjiOut,
                       [](std::string_view text, Utf8Out& out) {
                           detail::DecodeJisExtendedSteps(text, out, true);
                       });
}

void EucToUtf8Pieces(std::string_view euc, const std::function<bool(std::string_view)>& sink,
                     const CoresOptions& cores) {
    DecodeToUtf8Pieces(euc, sink, cores, CutRule::EveryLf, [](std::string_view text, Utf8Out& out) {
        detail::DecodeEucSteps<true>(text, out);
    });
}

namespace {

std::string Joined(void (*pieces)(std::string_view, const std::function<bool(std::string_view)>&,
                                  const CoresOptions&),
                   std::string_view text) {
    std::string out;
    pieces(text,
           [&out](std::string_view piece) {
               out.append(piece);
               return true;
           },
           {});
    return out;
}

}  // namespace

std::string OldJisToUtf8(std::string_view jis) { return Joined(OldJisToUtf8Pieces, jis); }
std::string EucToUtf8(std::string_view euc) { return Joined(EucToUtf8Pieces, euc); }

template <class Char>
std::basic_string<Char> DecodeCp932(std::string_view bytes, Unheld unheld) {
    OutputBuffer<Char> out(bytes.size() + bytes.size() / 2 + 4);
    if (unheld == Unheld::Carried) {
        DecodeCp932<Char, true>(bytes, out);
    } else {
        DecodeCp932<Char, false>(bytes, out);
    }
    return std::move(out).Finish();
}

std::string Cp932ToUtf8(std::string_view bytes, Unheld unheld) {
    return DecodeCp932<char>(bytes, unheld);
}

std::u16string Cp932ToUtf16(std::string_view bytes, Unheld unheld) {
    return DecodeCp932<char16_t>(bytes, unheld);
}

void Cp932ToUtf8Pieces(std::string_view bytes, const std::function<bool(std::string_view)>& sink,
                       const CoresOptions& cores) {
    // Parts of about a piece, each written into one buffer that is reused (memory written
    // once is not handed back and asked for again); from cores.from on, on several cores.
    CoresOptions options = cores;
    if (bytes.size() < cores.from) options.threads = 1;
    ConvertOnCores(
        bytes, CutRule::NoTrail,
        [](std::size_t, std::string_view part, OutputBuffer<char>& out) {
            DecodeCp932<char, false, true>(part, out);
        },
        sink, options);
}

namespace {

// The leads of the JIS X 0208 rows of CP932, whose pairs no count takes note of.
constexpr auto kOrdinaryLead = [] {
    std::array<bool, 256> lead{};
    for (unsigned b = 0x81; b <= 0x9F; ++b) lead[b] = b != 0x87;
    for (unsigned b = 0xE0; b <= 0xEA; ++b) lead[b] = true;
    return lead;
}();

// ASCII mixed with three-byte characters that CP932 writes as such pairs, as most Japanese
// text is: one step a character, without the checks and counting of the general loop, so the
// short runs of a dictionary take few steps. Stops at a longer run of ASCII and before
// anything else.
inline const Byte* MixedRun(const Byte* p, const Byte* stop, char*& w) noexcept {
    while (stop - p >= 3) {
        const unsigned b0 = p[0];
        const unsigned b1 = p[1];
        const unsigned b2 = p[2];
        const bool ascii = b0 < 0x80;
        if (ascii && (b1 | b2) < 0x80) break;  // a run of ASCII, copied in blocks
        const unsigned v = (b0 & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
        const bool three =
            (b0 & 0xF0) == 0xE0 && (b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80 && v >= 0x800;
        const unsigned code = t::kEncode[ascii ? b0 : v];
        if (!ascii && !(three && kOrdinaryLead[code >> 8])) break;
        w[0] = static_cast<char>(ascii ? b0 : code >> 8);
        w[1] = static_cast<char>(code & 0xFF);
        w += ascii ? 1 : 2;
        p += ascii ? 1 : 3;
    }
    return p;
}

// Encodes UTF-8 as CP932 after what out holds already, telling count what it meets.
template <class Count>
void EncodeUtf8(std::string_view utf8, OutputBuffer<char>& out, Count& count) {
    const Byte* p = reinterpret_cast<const Byte*>(utf8.data());
    const Byte* end = p + utf8.size();
    // Each character takes at most as many bytes as its UTF-8 form; room is promised a
    // chunk at a time (plus the rest of a sequence that crosses its end), so memory is
    // touched only as far as it is written.
    constexpr std::ptrdiff_t kChunk = 1 << 16;
    while (p < end) {
        const Byte* stop = p + std::min<std::ptrdiff_t>(end - p, kChunk);
        // A carried character takes one byte more than its UTF-8, which is two or more.
        const std::size_t room = static_cast<std::size_t>(stop - p) + 3;
        char* w = out.Room(Count::kWritesLonger ? room + room / 2 + 2 : room);
        while (p < stop) {
            p = MixedRun(p, stop, w);
            // No character is written longer than its UTF-8 (but a carried one), so the room
            // holds the copy.
            p = detail::CopyAscii(p, stop, w);
            while (p < stop && *p >= 0x80) {
                char32_t cp = 0;
                const std::size_t n = ReadUtf8(p, end, cp);
                // Kana and kanji are three bytes long: a step the branch predicts, so that the
                // next character is not waiting for this one's check.
                if (n == 3) [[likely]] {
                    w = PutCp932(w, cp, count);
                    p += 3;
                } else if (n == 0) {
                    count.Invalid();
                    *w++ = '?';
                    ++p;
                } else {
                    w = PutCp932(w, cp, count);
                    p += n;
                }
            }
        }
        out.Commit(w);
    }
}

// Where UTF-8 from p may be cut before end so that encoding the parts one by one equals
// encoding the whole, whatever follows: before a byte among the last three that may start a
// sequence (one is at most four long; any other byte is encoded on its own).
const Byte* Utf8PartStop(const Byte* p, const Byte* end) noexcept {
    for (const Byte* q = end; q != p && end - q < 3;) {
        if (*--q >= 0xC0) return q;
    }
    return end;
}

// Small enough that the Shift_JIS of a part is still in the cache when it is read.
constexpr std::size_t kEncodePart = std::size_t{64} << 10;
constexpr std::size_t kEncodeGap = 2;  // what ShiftJisTo...Part may leave

struct EncodeSlot {
    // Reserved once, for a part whose characters are written longer than their UTF-8 (a JIS
    // X 0212 mark): filling a part never allocates.
    OutputBuffer<char> sjis{kEncodeGap + kEncodePart + kEncodePart / 2 + 16};
    bool end = false;  // the part ends the UTF-8 of the call
};

// An encoding from UTF-8 that goes on over several calls: the Shift_JIS-to-JIS or EUC step
// (which holds JIS's mode), the bytes it left at the end of the last part, the parts'
// buffers, kept from call to call, and the count of what the target cannot hold (into
// report when one is given).
struct Utf8Encoding {
    Utf8Encoding(bool toJis, bool withThreads, EncodeReport* counts)
        : jis(toJis),
          sjisStep(toJis ? Iso2022JpFromUnicodeParts() : EucJpFromUnicodeParts()),
          threads(withThreads),
          report(counts) {}

    bool jis;
    PartStep sjisStep;
    // A second thread pays on a whole long text; a text that comes in parts of a pipe's
    // size would start one per part.
    bool threads;
    EncodeReport* report;
    EncodeReport ignored;
    char left[kEncodeGap] = {};
    std::size_t leftCount = 0;
    std::vector<EncodeSlot> slots;
};

// UTF-8 to CP932 a part at a time into small buffers, each part then through the state's
// Shift_JIS step into out. The bytes a part leaves go in front of the next one, in a gap
// kept there for them. On a long text the UTF-8 side runs on a second thread a few parts
// ahead: the two sides take about as long each. When more text follows (!last), utf8 ends
// where Utf8PartStop allows.
void EncodeInPieces(std::string_view utf8, bool last, Utf8Encoding& state,
                    OutputBuffer<char>& out) {
    // Counted on the UTF-8 side, which takes the parts in order.
    TargetCount count(state.report != nullptr ? *state.report : state.ignored, state.jis);
    constexpr std::size_t kPart = kEncodePart;
    constexpr std::size_t kGap = kEncodeGap;
    constexpr std::size_t kSlots = 4;
    using Slot = EncodeSlot;
    // Encodes the next part of rest into slot, behind the gap.
    auto produce = [&count](std::string_view& rest, Slot& slot) {
        const auto* data = reinterpret_cast<const Byte*>(rest.data());
        const std::size_t cut =
            rest.size() <= kPart
                ? rest.size()
                : static_cast<std::size_t>(Utf8PartStop(data, data + kPart) - data);
        slot.sjis.Clear();
        slot.sjis.Room(kGap);
        slot.sjis.Put("\0\0", kGap);
        EncodeUtf8(rest.substr(0, cut), slot.sjis, count);
        rest.remove_prefix(cut);
        slot.end = rest.empty();
    };
    auto consume = [&](Slot& slot) {
        char* data = slot.sjis.Data();
        std::memcpy(data + kGap - state.leftCount, state.left, state.leftCount);
        const auto* begin = reinterpret_cast<const Byte*>(data + kGap - state.leftCount);
        const auto* end = reinterpret_cast<const Byte*>(data + slot.sjis.View().size());
        const Byte* stop = state.sjisStep(begin, end, last && slot.end, out);
        state.leftCount = static_cast<std::size_t>(end - stop);
        std::memcpy(state.left, stop, state.leftCount);
        return !slot.end && !out.Refused();
    };

    std::vector<Slot>& slots = state.slots;
    const bool threaded = state.threads && utf8.size() > 2 * kPart;
    if (slots.size() < (threaded ? kSlots : 1)) slots.resize(threaded ? kSlots : 1);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t produced = 0;
    std::size_t consumed = 0;
    bool stopped = false;
    std::exception_ptr failure;  // what the producer met
    std::thread producer;
    if (threaded) {
        try {
            producer = std::thread([&] {
                for (std::size_t i = 0;; ++i) {
                    {
                        std::unique_lock lock(mutex);
                        changed.wait(lock, [&] { return stopped || i - consumed < kSlots; });
                        if (stopped) return;
                    }
                    Slot& slot = slots[i % kSlots];
                    try {
                        produce(utf8, slot);
                    } catch (...) {
                        // Thrown again on the calling thread (bad_alloc under a limit).
                        {
                            const std::lock_guard lock(mutex);
                            failure = std::current_exception();
                        }
                        changed.notify_all();
                        return;
                    }
                    {
                        const std::lock_guard lock(mutex);
                        produced = i + 1;
                    }
                    changed.notify_all();
                    if (slot.end) return;
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: one part after the other.
        }
    }
    if (!producer.joinable()) {
        while (true) {
            produce(utf8, slots[0]);
            if (!consume(slots[0])) break;
        }
    } else {
        for (std::size_t i = 0;; ++i) {
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return produced > i || failure; });
                if (produced <= i) break;
            }
            const bool more = consume(slots[i % kSlots]);
            {
                const std::lock_guard lock(mutex);
                consumed = i + 1;
                stopped = !more;
            }
            changed.notify_all();
            if (!more) break;
        }
        producer.join();
        if (failure) std::rethrow_exception(failure);
    }
}

void EncodeWhole(std::string_view utf8, bool jis, const std::function<bool(std::string_view)>& sink,
                 EncodeReport* report) {
    OutputBuffer<char> out(utf8.size() + utf8.size() / 4 + 16, sink);
    if (report != nullptr) *report = {};
    Utf8Encoding state(jis, true, report);
    EncodeInPieces(utf8, true, state, out);
    out.Drain();
}

PartStep EncodeParts(bool jis, EncodeReport* report) {
    if (report != nullptr) *report = {};
    return [state = Utf8Encoding(jis, false, report)](const Byte* p, const Byte* end, bool last,
                                                      OutputBuffer<char>& out) mutable {
        const Byte* stop = last ? end : Utf8PartStop(p, end);
        EncodeInPieces({reinterpret_cast<const char*>(p), static_cast<std::size_t>(stop - p)}, last,
                       state, out);
        return stop;
    };
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8, Unheld unheld) {
    OutputBuffer<char> out(utf8.size());
    if (unheld == Unheld::Carried) {
        CarryCount count;
        EncodeUtf8(utf8, out, count);
    } else {
        NoCount count;
        EncodeUtf8(utf8, out, count);
    }
    return std::move(out).Finish();
}

namespace {

// A text from kOnCoresFrom on in parts on several cores, each part from the start state (out
// of kanji mode) and counted apart; the parts' counts add up in order.
void EncodeOnCores(std::string_view utf8, bool jis,
                   const std::function<bool(std::string_view)>& sink, EncodeReport* report,
                   const CoresOptions& options) {
    std::vector<EncodeReport> counts(MostParts(utf8.size(), options));
    ConvertOnCores(
        utf8, CutRule::EveryLf,
        [&](std::size_t i, std::string_view part, OutputBuffer<char>& out) {
            Utf8Encoding state(jis, false, &counts[i]);  // the cores are taken already
            EncodeInPieces(part, true, state, out);
        },
        sink, options);
    if (report == nullptr) return;
    *report = {};
    for (const EncodeReport& part : counts) *report += part;
}

}  // namespace

void Utf8ToJisPieces(std::string_view utf8, const std::function<bool(std::string_view)>& sink,
                     EncodeReport* report, const CoresOptions& cores) {
    if (utf8.size() >= cores.from) return EncodeOnCores(utf8, true, sink, report, cores);
    EncodeWhole(utf8, true, sink, report);
}

void Utf8ToEucPieces(std::string_view utf8, const std::function<bool(std::string_view)>& sink,
                     EncodeReport* report, const CoresOptions& cores) {
    if (utf8.size() >= cores.from) return EncodeOnCores(utf8, false, sink, report, cores);
    EncodeWhole(utf8, false, sink, report);
}

PartStep Utf8ToJisParts(EncodeReport* report) { return EncodeParts(true, report); }

PartStep Utf8ToEucParts(EncodeReport* report) { return EncodeParts(false, report); }

namespace {

std::string Counted(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + std::string(n == 1 ? one : many);
}

}  // namespace

EncodeReport& EncodeReport::operator+=(const EncodeReport& later) noexcept {
    if (unencodable == 0) first = later.first;
    unencodable += later.unencodable;
    invalid += later.invalid;
    halfWidth += later.halfWidth;
    extensions += later.extensions;
    return *this;
}

std::string LostText(const EncodeReport& report, bool jis) {
    std::string line;
    if (report.unencodable != 0) {
        char first[16];
        std::snprintf(first, sizeof first, "U+%04X", static_cast<unsigned>(report.first));
        line = Counted(report.unencodable, " character cannot", " characters cannot") +
               " be written in " + (jis ? "JIS" : "EUC") + " (the first is " + first + ")";
    }
    if (report.invalid != 0) {
        if (!line.empty()) line += " and ";
        line += Counted(report.invalid, " byte is", " bytes are") + " not valid UTF-8";
    }
    return line;
}

std::string RewrittenText(const EncodeReport& report, bool jis) {
    std::string line;
    if (jis && report.halfWidth != 0)
        line = Counted(report.halfWidth, " half-width katakana", " half-width katakana") +
               " written as full-width katakana (JIS has none)";
    if (report.extensions != 0) {
        if (!line.empty()) line += "; ";
        line += Counted(report.extensions, " NEC or IBM extension character written",
                        " NEC or IBM extension characters written") +
                " as Windows writes " + (report.extensions == 1 ? "it" : "them");
    }
    return line;
}

std::string Utf8OrBytesToCp932(std::string_view text) {
    return IsUtf8(text) ? Utf8ToCp932(text) : std::string(text);
}

namespace {

template <class Count>
std::string EncodeUtf16(std::u16string_view text, Count& count) {
    // Two bytes a unit, but four for a carried one (five for a surrogate pair).
    const std::size_t room = text.size() * (Count::kWritesLonger ? 4 : 2);
    OutputBuffer<char> out(room);
    char* w = out.Room(room);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u < 0x80) {
            *w++ = static_cast<char>(u);
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            // A character beyond the BMP: CP932 holds none.
            const auto cp =
                static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
            w = PutCp932(w, cp, count);
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            *w++ = '?';
        } else {
            w = PutCp932(w, u, count);
        }
    }
    out.Commit(w);
    return std::move(out).Finish();
}

}  // namespace

std::string Utf16ToCp932(std::u16string_view text, Unheld unheld) {
    if (unheld == Unheld::Carried) {
        CarryCount count;
        return EncodeUtf16(text, count);
    }
    NoCount count;
    return EncodeUtf16(text, count);
}

}  // namespace mojikoro::encoding
