// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The JIS and EUC decodings as steps over a text, written once for every form of output:
// `Out` receives runs of bytes that pass unchanged, runs of JIS pairs, EUC pairs and single
// high bytes, and the "???" of a byte left without its partner. JisToShiftJis and
// EucToShiftJis give it Shift_JIS bytes; the codec gives it UTF-8 for a single pass from
// JIS or EUC to UTF-8.
//
// Out provides:
//   void Raw(const Byte* p, std::size_t n);        bytes that pass unchanged
//   void JisPairs(const Byte* p, std::size_t n);   n JIS pairs (row, cell bytes)
//   Cursor Begin(std::size_t n);                   room for the steps of n input bytes
//   const Byte* Ascii(Cursor&, const Byte* p, const Byte* end);
//                                                  passes one or more ASCII bytes from p
//   Cursor Single(Cursor, Byte b);                 a high byte that stands alone
//   Cursor EucPair(Cursor, Byte b1, Byte b2);
//   Cursor Unpaired(Cursor);                       "???"
//   void End(Cursor);
// for the extended decodings (what ISO-2022-JP and EUC-JP hold beyond JIS X 0208):
//   Cursor Kana(Cursor, Byte b);                   a half-width katakana, b 0xA1..0xDF
//   Cursor Supplementary(Cursor, Byte b1, Byte b2); a JIS X 0212 character, b1 b2 its EUC
//                                                  bytes (0xA1..0xFE)
// and for the predicted road of JIS (JisRun):
//   static bool Plain(const Cursor&);              nothing held from before: ASCII is itself
//   static char*& At(Cursor&);                     where the next byte goes
//   static int PlainPairs(char*& w, const Byte* p, int n);
//                                                  writes the first of n JIS pairs (n up to 8;
//                                                  p holds eight, those past n 0x2121) that
//                                                  are each a character on their own, says
//                                                  how many; may write 32 bytes past w

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <string_view>

#include "encoding/scan.h"

namespace mojikoro::encoding::detail {

// The two output bytes for every pair of input byte values: [first << 8 | second].
struct PairBytes {
    unsigned char bytes[2];
};
using PairTable = std::array<PairBytes, 0x10000>;
// Shift_JIS bytes (or "??") of a JIS row and cell, and of an EUC pair: the pair arithmetic
// of JisPairToShiftJis, worked out at compile time for every pair of byte values.
extern const PairTable kShiftJisOfJis;
extern const PairTable kShiftJisOfEuc;
// The other way: the JIS row and cell (the full-width question mark for a pair outside the
// rows), and the EUC bytes, of a Shift_JIS pair.
extern const PairTable kJisOfShiftJis;
extern const PairTable kEucOfShiftJis;

inline constexpr Byte kEsc = 0x1B;
// SO and SI: the shift to half-width katakana (JIS X 0201's katakana as 0x21..0x5F) and back.
inline constexpr Byte kShiftOut = 0x0E;
inline constexpr Byte kShiftIn = 0x0F;
// Bytes handled between two promises of output room.
inline constexpr std::ptrdiff_t kChunk = 1 << 16;

// Finds ESC c1 c2 at or after p; returns end when there is none.
inline const Byte* FindEscape(const Byte* p, const Byte* end, Byte c1, Byte c2) noexcept {
    for (p = FindByte(p, end, kEsc); end - p >= 3; p = FindByte(p + 1, end, kEsc)) {
        if (p[1] == c1 && p[2] == c2) return p;
    }
    return end;
}

// Finds the first kanji-out (ESC ( J or ESC ( B) at or after p; end when there is none.
inline const Byte* FindKanjiOut(const Byte* p, const Byte* end) noexcept {
    for (p = FindByte(p, end, kEsc); end - p >= 3; p = FindByte(p + 1, end, kEsc)) {
        if (p[1] == '(' && (p[2] == 'J' || p[2] == 'B')) return p;
    }
    return end;
}

// How many of the last bytes before end could begin ESC c1 (ESC, or ESC c1): an escape that
// the next part completes.
inline std::ptrdiff_t OpenEscape(const Byte* p, const Byte* end, Byte c1) noexcept {
    if (end - p >= 1 && end[-1] == kEsc) return 1;
    if (end - p >= 2 && end[-2] == kEsc && end[-1] == c1) return 2;
    return 0;
}

// Finds the first ESC $ B, or with oldJis also ESC $ @, at or after p; end when none.
inline const Byte* FindKanjiIn(const Byte* p, const Byte* end, bool oldJis) noexcept {
    for (p = FindByte(p, end, kEsc); end - p >= 3; p = FindByte(p + 1, end, kEsc)) {
        if (p[1] == '$' && (p[2] == 'B' || (oldJis && p[2] == '@'))) return p;
    }
    return end;
}

// Where the pairs of a kanji segment from p that a part's end cuts must stop: before an
// escape that may go on past end (a kanji-out; in old JIS an ESC $ @; with extended, also an
// ESC $ ( D or an ESC $ B), at a pair's first byte, and never between the ESC and the "@" of
// an ESC $ @.
inline const Byte* OpenSegmentStop(const Byte* p, const Byte* end, bool oldJis,
                                   bool extended) noexcept {
    std::ptrdiff_t open =
        std::max(OpenEscape(p, end, '('), oldJis || extended ? OpenEscape(p, end, '$') : 0);
    if (extended && end - p >= 3 && end[-3] == kEsc && end[-2] == '$' && end[-1] == '(') open = 3;
    const Byte* stop = p + (end - open - p) / 2 * 2;
    if (oldJis && stop - p >= 2 && (stop[-2] == kEsc || stop[-1] == kEsc) &&
        FindEscape(stop - 2, end, '$', '@') < stop)
        stop -= 2;
    return stop;
}

// The pairs of a kanji segment from p (a pair's first byte) to end. With oldJis, as if every
// ESC $ @ of the text had been rewritten as ESC $ B first: the "@" of one is paired as "B".
template <class Out>
void SegmentPairs(const Byte* p, const Byte* end, bool oldJis, Out& out) {
    const Byte* const segment = p;
    for (const Byte* at = oldJis ? FindEscape(p, end, '$', '@') : end; at != end;
         at = FindEscape(at + 3, end, '$', '@')) {
        const Byte* pair = segment + ((at + 2 - segment) & ~std::ptrdiff_t{1});
        if (end - pair < 2) break;  // the "@" is the byte left over
        out.JisPairs(p, static_cast<std::size_t>(pair - p) / 2);
        Byte rewritten[2] = {pair[0], pair[1]};
        rewritten[at + 2 - pair] = 'B';
        out.JisPairs(rewritten, 1);
        p = pair + 2;
    }
    out.JisPairs(p, static_cast<std::size_t>(end - p) / 2);
}

// JIS: text outside ESC $ B ... kanji-out passes unchanged (escapes dropped); inside, each
// two bytes are a pair, and a byte left over is "???". Old JIS (oldJis) decodes as the text
// would with its ESC $ @ rewritten as ESC $ B, without a rewritten copy. Over a text in
// parts, from p with the mode kanji tells (false at the start): when more text follows
// (!last) it stops before an escape that may go on past end and before a pair's first byte,
// leaving at most kMostLeft bytes for the front of the next part. These are the general
// steps; DecodeJisPart below takes the common case on a faster road first.
template <class Out>
const Byte* DecodeJisGeneral(const Byte* p, const Byte* end, bool last, bool& kanji, Out& out,
                             bool oldJis = false) {
    while (p < end) {
        if (!kanji) {
            const Byte* kanjiIn = FindKanjiIn(p, end, oldJis);
            if (kanjiIn == end) {
                const Byte* stop = last ? end : end - OpenEscape(p, end, '$');
                out.Raw(p, static_cast<std::size_t>(stop - p));
                return stop;
            }
            out.Raw(p, static_cast<std::size_t>(kanjiIn - p));
            p = kanjiIn + 3;
            kanji = true;
        }
        const Byte* segmentEnd = FindKanjiOut(p, end);
        if (segmentEnd == end && !last) {
            const Byte* stop = OpenSegmentStop(p, end, oldJis, false);
            SegmentPairs(p, stop, oldJis, out);
            return stop;
        }
        const auto length = static_cast<std::size_t>(segmentEnd - p);
        SegmentPairs(p, segmentEnd, oldJis, out);
        if (length % 2 != 0) out.End(out.Unpaired(out.Begin(1)));
        if (segmentEnd == end) return end;
        p = segmentEnd + 3;
        kanji = false;
    }
    return p;
}

// The set the bytes of an ISO-2022-JP text are in, for the extended decoding.
enum class JisMode : unsigned char {
    Ascii,          // ASCII or JIS-Roman: bytes pass
    Kanji,          // JIS X 0208, after ESC $ B (or ESC $ @): pairs
    Supplementary,  // JIS X 0212, after ESC $ ( D: pairs
    Katakana,       // JIS X 0201's katakana, after ESC ( I: 0x21..0x5F one each
    ShiftedOut,     // the same between SO and SI
};

// The escape at p (an ESC): the length of the designation it makes, with its mode and
// whether it is a kanji-out; 0 when it is none; -1 when the bytes up to end may begin one.
inline int DesignationAt(const Byte* p, const Byte* end, bool oldJis, JisMode& mode,
                         bool& kanjiOut) noexcept {
    const std::ptrdiff_t n = end - p;
    kanjiOut = false;
    if (n < 3) return n == 1 || p[1] == '$' || p[1] == '(' ? -1 : 0;
    if (p[1] == '$' && (p[2] == 'B' || (oldJis && p[2] == '@'))) {
        mode = JisMode::Kanji;
        return 3;
    }
    if (p[1] == '$' && p[2] == '(') {
        if (n < 4) return -1;
        mode = JisMode::Supplementary;
        return p[3] == 'D' ? 4 : 0;
    }
    if (p[1] != '(') return 0;
    kanjiOut = p[2] == 'B' || p[2] == 'J';
    mode = p[2] == 'I' ? JisMode::Katakana : JisMode::Ascii;
    return kanjiOut || p[2] == 'I' ? 3 : 0;
}

// Finds where a kanji segment ends in the extended decoding: the first ESC ( B, ESC ( J,
// ESC ( I or ESC $ ( D at or after p; end when there is none.
inline const Byte* FindSegmentEnd(const Byte* p, const Byte* end) noexcept {
    for (p = FindByte(p, end, kEsc); end - p >= 3; p = FindByte(p + 1, end, kEsc)) {
        if (p[1] == '(' && (p[2] == 'J' || p[2] == 'B' || p[2] == 'I')) return p;
        if (p[1] == '$' && p[2] == '(' && end - p >= 4 && p[3] == 'D') return p;
    }
    return end;
}

// DecodeJisGeneral with what ISO-2022-JP texts hold beyond JIS X 0208: half-width katakana
// after ESC ( I and between SO and SI (0x21..0x5F, each the Shift_JIS byte 0x80 above it),
// JIS X 0212 pairs after ESC $ ( D. A kanji segment also ends at those designations; bytes
// that no set holds pass unchanged. Over a text in parts as DecodeJisGeneral, from the mode
// `mode` tells (Ascii at the start).
template <class Out>
const Byte* DecodeJisExtendedGeneral(const Byte* p, const Byte* end, bool last, JisMode& mode,
                                     Out& out, bool oldJis) {
    while (p < end) {
        if (mode == JisMode::Kanji) {
            const Byte* segmentEnd = FindSegmentEnd(p, end);
            if (segmentEnd == end && !last) {
                const Byte* stop = OpenSegmentStop(p, end, oldJis, true);
                SegmentPairs(p, stop, oldJis, out);
                return stop;
            }
            SegmentPairs(p, segmentEnd, oldJis, out);
            if ((segmentEnd - p) % 2 != 0) out.End(out.Unpaired(out.Begin(1)));
            if (segmentEnd == end) return end;
            p = segmentEnd;
            bool kanjiOut = false;
            p += DesignationAt(p, end, oldJis, mode, kanjiOut);
            continue;
        }
        const Byte* q = p;
        if (mode == JisMode::Ascii) {
            while (q < end && *q != kEsc && *q != kShiftOut) ++q;
            out.Raw(p, static_cast<std::size_t>(q - p));
        } else {
            auto w = out.Begin(2 * static_cast<std::size_t>(end - p));
            while (q < end && *q != kEsc && !(mode == JisMode::ShiftedOut && *q == kShiftIn)) {
                const Byte b = *q;
                if (mode == JisMode::Supplementary) {
                    const bool first = b >= 0x21 && b <= 0x7E;
                    if (first && end - q < 2 && !last) break;
                    if (first && end - q >= 2 && q[1] >= 0x21 && q[1] <= 0x7E) {
                        w = out.Supplementary(w, b | 0x80, q[1] | 0x80);
                        q += 2;
                        continue;
                    }
                } else if (b >= 0x21 && b <= 0x5F) {
                    w = out.Kana(w, b + 0x80);
                    ++q;
                    continue;
                }
                w = out.Single(w, b);
                ++q;
            }
            out.End(w);
        }
        p = q;
        if (p == end || (mode == JisMode::Supplementary && *p != kEsc)) return p;
        if (*p == kShiftOut || *p == kShiftIn) {
            mode = *p == kShiftOut ? JisMode::ShiftedOut : JisMode::Ascii;
            ++p;
            continue;
        }
        JisMode next = mode;
        bool kanjiOut = false;
        const int length = DesignationAt(p, end, oldJis, next, kanjiOut);
        if (length < 0 && !last) return p;
        if (length <= 0 || (kanjiOut && mode == JisMode::Ascii)) {
            // No designation, or a kanji-out outside a segment: the bytes pass.
            const std::size_t n = length <= 0 ? 1 : 3;
            out.Raw(p, n);
            p += n;
            continue;
        }
        mode = next;
        p += length;
    }
    return p;
}

// Bytes JisRun keeps from end: a load of sixteen, and the escape it stops at, never reach it.
inline constexpr std::ptrdiff_t kRunMargin = 32;
// Pairs JisRun hands to Out::PlainPairs at once (sixteen bytes).
inline constexpr int kRunPairs = 8;

// The road of real JIS text, where segments are a few characters long and a general step
// per segment costs more than its characters: outside a segment, ASCII sixteen bytes at a
// time up to the next ESC; a kanji-in; inside, the pairs before the next ESC, up to eight
// at a time, so that the length of a segment costs no branch per pair; the kanji-out.
// Anything else (a high byte, another escape, an ESC in a pair, a pair that Out cannot
// write on its own, something held from before) stops it, as does coming within kRunMargin
// of end, and is left to the general steps. Where it stops, they would be in the same
// state: outside a segment after ASCII, or inside it at a pair's first byte (an ESC $ @ in
// a segment has its ESC in a pair that stops the road, so no "@" to rewrite is passed).
// With kExtended it also stops at SO, which shifts to half-width katakana.
template <bool kExtended = false, class Out>
const Byte* JisRun(const Byte* p, const Byte* end, bool& kanjiMode, Out& out, bool oldJis) {
    const Block esc = Splat16(kEsc);
    const Block shiftOut = Splat16(kShiftOut);
    // Kept in registers: a write through a char pointer could otherwise change them.
    bool kanji = kanjiMode;
    bool stopped = false;
    while (!stopped && end - p > kRunMargin) {
        const Byte* stop = p + std::min(end - p - kRunMargin, kChunk);
        // A step writes at most 32 bytes past where it starts.
        auto c = out.Begin(static_cast<std::size_t>(stop - p) + kRunMargin);
        if (!Out::Plain(c)) {
            out.End(c);
            break;
        }
        char* w = Out::At(c);
        while (p < stop && !stopped) {
            if (!kanji) {
                const Block v = Load16(p);
                Store16(w, v);
                Block stops = Or(v, Equal(v, esc));
                if constexpr (kExtended) stops = Or(stops, Equal(v, shiftOut));
                const unsigned mask = HighBits(stops);
                if (mask == 0) {
                    p += 16;
                    w += 16;
                    continue;
                }
                const int n = std::countr_zero(mask);
                p += n;
                w += n;
                stopped = *p != kEsc || p[1] != '$' || !(p[2] == 'B' || (oldJis && p[2] == '@'));
                if (!stopped) {
                    p += 3;
                    kanji = true;
                }
                continue;
            }
            // The pairs before the first ESC of the next sixteen bytes.
            const unsigned escs = HighBits(Equal(Load16(p), esc)) | 1u << 16;
            const int pairs = std::countr_zero(escs) / 2;  // at most kRunPairs
            const int written = Out::PlainPairs(w, p, pairs);
            p += 2 * written;
            if (written == kRunPairs) continue;
            // Here an ESC ends the pairs, or a pair Out could not write.
            stopped = written < pairs || *p != kEsc || p[1] != '(' || !(p[2] == 'B' || p[2] == 'J');
            if (!stopped) {
                p += 3;
                kanji = false;
            }
        }
        Out::At(c) = w;
        out.End(c);
    }
    kanjiMode = kanji;
    return p;
}

// The general steps hand back to the road after this many bytes.
inline constexpr std::ptrdiff_t kGeneralStretch = 256;

// DecodeJisGeneral's result, mostly on JisRun's road: each place the road stops, the
// general steps take a short stretch as a part of their own (which joins to their result
// over the whole), then the road goes on.
template <class Out>
const Byte* DecodeJisPart(const Byte* p, const Byte* end, bool last, bool& kanji, Out& out,
                          bool oldJis = false) {
    for (;;) {
        p = JisRun(p, end, kanji, out, oldJis);
        const bool toEnd = end - p <= kGeneralStretch;
        const Byte* stretchEnd = toEnd ? end : p + kGeneralStretch;
        const Byte* stopped = DecodeJisGeneral(p, stretchEnd, toEnd && last, kanji, out, oldJis);
        if (toEnd) return stopped;
        p = stopped;
    }
}

// DecodeJisExtendedGeneral's result, on JisRun's road while the text is in ASCII or kanji.
template <class Out>
const Byte* DecodeJisExtendedPart(const Byte* p, const Byte* end, bool last, JisMode& mode,
                                  Out& out, bool oldJis = false) {
    for (;;) {
        if (mode == JisMode::Ascii || mode == JisMode::Kanji) {
            bool kanji = mode == JisMode::Kanji;
            p = JisRun<true>(p, end, kanji, out, oldJis);
            mode = kanji ? JisMode::Kanji : JisMode::Ascii;
        }
        const bool toEnd = end - p <= kGeneralStretch;
        const Byte* stretchEnd = toEnd ? end : p + kGeneralStretch;
        const Byte* stopped =
            DecodeJisExtendedGeneral(p, stretchEnd, toEnd && last, mode, out, oldJis);
        if (toEnd) return stopped;
        p = stopped;
    }
}

template <class Out>
void DecodeJisExtendedSteps(std::string_view text, Out& out, bool oldJis = false) {
    const auto* p = reinterpret_cast<const Byte*>(text.data());
    JisMode mode = JisMode::Ascii;
    DecodeJisExtendedPart(p, p + text.size(), true, mode, out, oldJis);
}

// The same over a whole text.
template <class Out>
void DecodeJisSteps(std::string_view text, Out& out, bool oldJis = false) {
    const auto* p = reinterpret_cast<const Byte*>(text.data());
    bool kanji = false;
    DecodeJisPart(p, p + text.size(), true, kanji, out, oldJis);
}

// EUC: ASCII passes; a high byte up to 0xA0 stands alone; any other high byte starts a pair
// with the byte after it, or is "???" at the end of the text. Over a text in parts, a pair's
// first byte that ends a part (!last) is left for the next part.
//
// With kExtended, EUC-JP's single shifts are read too: 0x8E and a byte 0xA1..0xDF are a
// half-width katakana, 0x8F and two bytes 0xA1..0xFE a JIS X 0212 character; a single shift
// whose bytes may follow in the next part waits for it.
template <bool kExtended = false, class Out>
const Byte* DecodeEucPart(const Byte* p, const Byte* end, bool last, Out& out) {
    while (p < end) {
        // In chunks; a pair may take one byte past the chunk's end, a triple two.
        const Byte* stop = p + std::min<std::ptrdiff_t>(end - p, kChunk);
        // An extended character may take four bytes out for three in (the window's carried
        // JIS X 0212).
        const auto n = static_cast<std::size_t>(stop - p);
        auto w = out.Begin(n + (kExtended ? n / 3 + 1 : 0) + 2);
        while (p < stop) {
            if (*p < 0x80) {
                p = out.Ascii(w, p, stop);
            } else if (*p <= 0xA0) {
                if constexpr (kExtended) {
                    if (*p == 0x8E || *p == 0x8F) {
                        const std::ptrdiff_t size = *p == 0x8E ? 2 : 3;
                        if (end - p < size && !last) {
                            out.End(w);
                            return p;
                        }
                        if (end - p >= 2 && *p == 0x8E && p[1] >= 0xA1 && p[1] <= 0xDF) {
                            w = out.Kana(w, p[1]);
                            p += 2;
                            continue;
                        }
                        if (end - p >= 3 && *p == 0x8F && p[1] >= 0xA1 && p[1] <= 0xFE &&
                            p[2] >= 0xA1 && p[2] <= 0xFE) {
                            w = out.Supplementary(w, p[1], p[2]);
                            p += 3;
                            continue;
                        }
                    }
                }
                w = out.Single(w, *p++);
            } else if (end - p >= 2) {
                // Kanji come in runs: pairs one after another while their first bytes say so.
                const Byte* pairsEnd = std::min(stop, end - 1);
                do {
                    w = out.EucPair(w, p[0], p[1]);
                    p += 2;
                } while (pairsEnd - p > 0 && *p > 0xA0);
            } else if (!last) {
                out.End(w);
                return p;
            } else {
                w = out.Unpaired(w);
                ++p;
            }
        }
        out.End(w);
    }
    return p;
}

template <bool kExtended = false, class Out>
void DecodeEucSteps(std::string_view text, Out& out) {
    const auto* p = reinterpret_cast<const Byte*>(text.data());
    DecodeEucPart<kExtended>(p, p + text.size(), true, out);
}

// ShiftJisToEuc and ShiftJisToJis over a text that comes in parts, from p with the mode
// kanji tells (false at the start). Returns where it stopped: at end, or, when more text
// follows (!last), before the step that needs bytes past end; those bytes (at most two)
// go in front of the next part. The parts' outputs join to the routine's result. With
// close false, a last part that ends where its text goes on (a cut of CutRule::LineEnd)
// leaves kanji mode open for the part after it.
const Byte* ShiftJisToEucPart(const Byte* p, const Byte* end, bool last, Writer& out);
const Byte* ShiftJisToJisPart(const Byte* p, const Byte* end, bool last, bool& kanji, Writer& out,
                              bool close = true);

}  // namespace mojikoro::encoding::detail
