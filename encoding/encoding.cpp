// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoding/encoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "encoding/parallel.h"
#include "encoding/parts.h"
#include "encoding/scan.h"
#include "encoding/shift_jis_out.h"
#include "encoding/steps.h"

namespace mojikoro::encoding {
namespace {

using detail::And;
using detail::Block;
using detail::Byte;
using detail::Equal;
using detail::FindByte;
using detail::FindEscape;
using detail::FindHigh;
using detail::HighBits;
using detail::InPieces;
using detail::kEsc;
using detail::kHighs;
using detail::Load16;
using detail::Load8;
using detail::Or;
using detail::PairTable;
using detail::ShiftJisOut;
using detail::Splat16;
using detail::Store16;
using detail::Whole;
using detail::Writer;

constexpr Byte kCr = 0x0D;
constexpr Byte kLf = 0x0A;

const Byte* Begin(std::string_view text) noexcept {
    return reinterpret_cast<const Byte*>(text.data());
}

// The pair arithmetic, once, for both uses: T is int for the tables below, worked out at
// compile time from byte values, and std::int64_t for the public pair routines, which take
// any int without overflow. Comparisons become 0 or 1 rather than branches: on Japanese
// text every such branch would be a coin toss.
template <class T>
constexpr T Bit(bool b) noexcept {
    return static_cast<T>(b);
}

// Shift_JIS lead s1 and trail s2 to row << 8 | cell, or the full-width question mark.
template <class T>
constexpr T JisOfShiftJis(T s1, T s2) noexcept {
    const T adjust = Bit<T>(s2 < 0x9F);
    const T rowOffset = 0x70 + Bit<T>(s1 >= 0xA0) * 0x40;
    const T cellOffset = 0x7E - adjust * (0x7E - 0x1F) + adjust * Bit<T>(s2 > 0x7F);
    const T row = (s1 - rowOffset) * 2 - adjust;
    const T cell = s2 - cellOffset;
    const bool inRange = row >= 0x21 && row <= 0x7E && cell >= 0x21 && cell <= 0x7E;
    return inRange ? row << 8 | cell : T{0x2129};
}

// JIS row j1 and cell j2 to s1 << 8 | s2, or -1 when either falls outside 0..255.
template <class T>
constexpr T ShiftJisOfJis(T j1, T j2) noexcept {
    const T rowOffset = 0x70 + Bit<T>(j1 >= 0x5F) * 0x40;
    const T odd = Bit<T>(j1 % 2 != 0);
    const T cellOffset = 0x7E - odd * (0x7E - 0x1F) + odd * Bit<T>(j2 > 0x5F);
    const T s1 = (j1 + 1) / 2 + rowOffset;
    const T s2 = j2 + cellOffset;
    const bool inRange = s1 >= 0 && s1 <= 0xFF && s2 >= 0 && s2 <= 0xFF;
    return inRange ? s1 << 8 | s2 : T{-1};
}

// The same arithmetic for every pair of byte values, worked out at compile time: a text
// routine then spends one lookup per character. Each entry is the two output bytes.
template <class F>
constexpr PairTable MakePairTable(F pairOf) {
    PairTable table{};
    for (int first = 0; first < 0x100; ++first) {
        for (int second = 0; second < 0x100; ++second) {
            const int v = pairOf(first, second);
            table[static_cast<std::size_t>(first << 8 | second)] = {
                {static_cast<unsigned char>(v >> 8 & 0xFF), static_cast<unsigned char>(v & 0xFF)}};
        }
    }
    return table;
}

constexpr int kQuestionPair = '?' << 8 | '?';

}  // namespace

// JIS row and cell of a Shift_JIS lead and trail byte.
constexpr PairTable detail::kJisOfShiftJis =
    MakePairTable([](int s1, int s2) { return JisOfShiftJis<int>(s1, s2); });
// EUC bytes of a Shift_JIS pair: the JIS row and cell plus 0x80 each.
constexpr PairTable detail::kEucOfShiftJis =
    MakePairTable([](int s1, int s2) { return JisOfShiftJis<int>(s1, s2) + 0x8080; });

// Shift_JIS bytes (or "??") of a JIS row and cell byte.
constexpr PairTable detail::kShiftJisOfJis = MakePairTable([](int j1, int j2) {
    const int pair = ShiftJisOfJis<int>(j1, j2);
    return pair < 0 ? kQuestionPair : pair;
});
// Shift_JIS bytes (or "??") of an EUC pair: the JIS row and cell are the bytes less 0x80.
constexpr PairTable detail::kShiftJisOfEuc = MakePairTable([](int e1, int e2) {
    const int pair = ShiftJisOfJis<int>(e1 - 0x80, e2 - 0x80);
    return pair < 0 ? kQuestionPair : pair;
});

namespace {

void JisToShiftJisSteps(std::string_view text, Writer& writer) {
    ShiftJisOut out(writer);
    detail::DecodeJisSteps(text, out);
}

void OldJisToShiftJisSteps(std::string_view text, Writer& writer) {
    ShiftJisOut out(writer);
    detail::DecodeJisSteps(text, out, true);
}

void EucToShiftJisSteps(std::string_view text, Writer& writer) {
    ShiftJisOut out(writer);
    detail::DecodeEucSteps(text, out);
}

// The bytes of a character the window's text carries (0xFF, then a UTF-8 lead byte and its
// continuation bytes: encoding/cp932.h) at `at`, so that no cut falls inside one; 1 for a
// 0xFF that starts none.
std::size_t CarriedLength(std::string_view text, std::size_t at) noexcept {
    const std::size_t left = text.size() - at;
    const auto lead = left >= 2 ? static_cast<unsigned char>(text[at + 1]) : 0;
    const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (n == 0 || left < n + 1) return 1;
    for (std::size_t i = 2; i <= n; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
    }
    return n + 1;
}

}  // namespace

std::string_view EncodingKindName(EncodingKind kind) noexcept {
    switch (kind) {
        case EncodingKind::OldJis:
            return "OldJis";
        case EncodingKind::Jis:
            return "Jis";
        case EncodingKind::Multiple:
            return "Multiple";
        case EncodingKind::ShiftJis:
            return "ShiftJis";
        case EncodingKind::Euc:
            return "Euc";
        case EncodingKind::ShiftJisOrEuc:
            return "ShiftJisOrEuc";
        case EncodingKind::Ascii:
            return "Ascii";
    }
    return "";
}

std::string_view KindCaption(EncodingKind kind) noexcept {
    switch (kind) {
        case EncodingKind::OldJis:
            return "Mojikoro  <<Old JIS>>";
        case EncodingKind::Jis:
            return "Mojikoro  <<JIS>>";
        case EncodingKind::Multiple:
            return "Mojikoro  <<Multiple>>";
        case EncodingKind::ShiftJis:
            return "Mojikoro  <<Shift-JIS>>";
        case EncodingKind::Euc:
            return "Mojikoro  <<EUC>>";
        case EncodingKind::ShiftJisOrEuc:
            return "Mojikoro  <<Shift-JIS/EUC>>";
        case EncodingKind::Ascii:
            break;
    }
    return "Mojikoro";
}

EncodingKind ClassifyText(std::string_view text) noexcept {
    const Byte* begin = Begin(text);
    const Byte* end = begin + text.size();
    bool newJis = false;
    bool oldJis = false;
    const Byte* from = begin;
    // Whether a byte before `from` is 0x80 or more.
    bool high = false;
    // Sixteen positions at a time: ESC, then "$", then "B" or "@", at offsets 0, 1 and 2.
    // A JIS text has an escape every few dozen bytes, too often to stop at each.
    const Block esc = Splat16(kEsc);
    const Block dollar = Splat16('$');
    const Block letterB = Splat16('B');
    const Block at = Splat16('@');
    // The same loads also gather the high bits, so the text is read once.
    Block highs = Splat16(0);
    for (; end - from >= 18 && !(newJis && oldJis); from += 16) {
        const Block first = Load16(from);
        highs = Or(highs, first);
        const Block kanjiIn = And(Equal(first, esc), Equal(Load16(from + 1), dollar));
        const Block third = Load16(from + 2);
        newJis = newJis || HighBits(And(kanjiIn, Equal(third, letterB))) != 0;
        oldJis = oldJis || HighBits(And(kanjiIn, Equal(third, at))) != 0;
    }
    high = HighBits(highs) != 0;
    for (const Byte* p = FindByte(from, end, kEsc); end - p >= 3 && !(newJis && oldJis);
         p = FindByte(p + 1, end, kEsc)) {
        if (p[1] == '$') {
            newJis = newJis || p[2] == 'B';
            oldJis = oldJis || p[2] == '@';
        }
    }
    high = high || FindHigh(from, end) != end;
    const int flags = (newJis ? 1 : 0) + (oldJis ? 1 : 0) + (high ? 1 : 0);
    if (flags >= 2) return EncodingKind::Multiple;
    if (flags == 0) return EncodingKind::Ascii;
    if (newJis) return EncodingKind::Jis;
    if (oldJis) return EncodingKind::OldJis;
    return GuessShiftJisOrEuc(text);
}

EncodingKind GuessShiftJisOrEuc(std::string_view text) noexcept {
    if (text.size() < 2) return EncodingKind::ShiftJisOrEuc;
    const Byte* p = Begin(text);
    // The last byte is only ever seen as the byte after a position.
    const Byte* last = p + text.size() - 1;
    for (p = FindHigh(p, last); p < last; p = FindHigh(p + 1, last)) {
        if (*p <= 0xA0) return EncodingKind::ShiftJis;
        if (p[1] >= 0xA1) return EncodingKind::Euc;
    }
    return EncodingKind::ShiftJisOrEuc;
}

JisPair ShiftJisPairToJis(int lead, int trail) noexcept {
    const std::int64_t jis = JisOfShiftJis<std::int64_t>(lead, trail);
    return {static_cast<int>(jis >> 8), static_cast<int>(jis & 0xFF)};
}

std::string JisPairToShiftJis(int row, int cell) {
    const std::int64_t pair = ShiftJisOfJis<std::int64_t>(row, cell);
    if (pair < 0) return "??";
    return {static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
}

namespace detail {

const Byte* ShiftJisToEucPart(const Byte* p, const Byte* end, bool last, Writer& out) {
    while (p < end) {
        // In chunks: at most one byte out per byte in, but "???" for the last.
        const Byte* stop = p + std::min<std::ptrdiff_t>(end - p, kChunk);
        char* w = out.Room(static_cast<std::size_t>(stop - p) + 3);
        while (p < stop) {
            p = detail::CopyAscii(p, stop, w);
            while (p < stop && *p >= 0x80) {
                if (end - p >= 2) {
                    PutPair(w, kEucOfShiftJis, p[0], p[1]);
                    w += 2;
                    p += 2;
                } else if (!last) {
                    out.Commit(w);
                    return p;
                } else {
                    *w++ = '?';
                    *w++ = '?';
                    *w++ = '?';
                    ++p;
                }
            }
        }
        out.Commit(w);
    }
    return p;
}

const Byte* ShiftJisToJisPart(const Byte* p, const Byte* end, bool last, bool& kanji, Writer& out,
                              bool close) {
    // Room for the longest output of one step: a line end in kanji mode (8 bytes).
    constexpr std::size_t kStep = 8;
    while (p < end) {
        if (!kanji) {
            // Outside kanji mode every ASCII byte, line ends included, passes unchanged.
            while (p < end && *p < 0x80) {
                const Byte* stop = p + std::min<std::ptrdiff_t>(end - p, kChunk);
                char* w = out.Room(static_cast<std::size_t>(stop - p));
                p = detail::CopyAscii(p, stop, w);
                out.Commit(w);
            }
            out.Room(kStep);
            if (p == end) break;
            if (end - p == 1) {
                if (!last) return p;
                out.PutLiteral("???");
                return end;
            }
            out.PutLiteral("\x1B$B");
            kanji = true;
        }
        out.Room(kStep);
        const Byte b = *p;
        if (b >= 0x80) {
            if (end - p == 1) {
                if (!last) return p;
                // A lead byte without its trail byte: "???" as ASCII, so kanji mode ends.
                out.PutLiteral("\x1B(J???");
                kanji = false;
                return end;
            }
            // A run of pairs, two bytes out for two in, in chunks of bounded room.
            const Byte* stop = p + std::min<std::ptrdiff_t>(end - p, kChunk);
            char* w = out.Room(static_cast<std::size_t>(stop - p) + kStep);
            for (; stop - p >= 2 && *p >= 0x80; p += 2, w += 2)
                PutPair(w, kJisOfShiftJis, p[0], p[1]);
            out.Commit(w);
        } else if (b == kCr) {
            if (!last && end - p < 3) return p;
            // A line end keeps kanji mode on for the next line. CR CR LF (a soft line
            // break) and CR LF are one line end; a CR not followed by LF is one alone, so
            // the byte after it is not lost.
            if (end - p >= 3 && p[1] == kCr && p[2] == kLf) {
                p += 3;
            } else if (end - p >= 2 && p[1] == kLf) {
                p += 2;
            } else {
                p += 1;
            }
            out.PutLiteral("\x1B(B\r\n\x1B$B");
        } else {
            out.PutLiteral("\x1B(J");
            out.Put(static_cast<char>(b));
            kanji = false;
            ++p;
        }
    }
    if (kanji && last && close) {
        out.Room(3);
        out.PutLiteral("\x1B(J");
        kanji = false;
    }
    return p;
}

}  // namespace detail

namespace {

void ShiftJisToEucSteps(std::string_view text, Writer& out) {
    detail::ShiftJisToEucPart(Begin(text), Begin(text) + text.size(), true, out);
}

void ShiftJisToJisSteps(std::string_view text, Writer& out) {
    bool kanji = false;
    detail::ShiftJisToJisPart(Begin(text), Begin(text) + text.size(), true, kanji, out);
}

std::size_t JisSize(std::string_view text) { return text.size() + text.size() / 4 + 16; }

}  // namespace

// Every piece of decoded output is no longer than the input it stands for, but "???".
std::string JisToShiftJis(std::string_view text) {
    return Whole(text, text.size(), JisToShiftJisSteps);
}
std::string OldJisToShiftJis(std::string_view text) {
    return Whole(text, text.size(), OldJisToShiftJisSteps);
}
std::string EucToShiftJis(std::string_view text) {
    return Whole(text, text.size() + 2, EucToShiftJisSteps);
}
std::string ShiftJisToEuc(std::string_view text) {
    return Whole(text, text.size() + 2, ShiftJisToEucSteps);
}
std::string ShiftJisToJis(std::string_view text) {
    return Whole(text, JisSize(text), ShiftJisToJisSteps);
}

void JisToShiftJisPieces(std::string_view text, const PieceSink& sink, const CoresOptions& cores) {
    InPieces(text, text.size(), sink, JisToShiftJisSteps, CutRule::KanjiOut, cores);
}
void OldJisToShiftJisPieces(std::string_view text, const PieceSink& sink,
                            const CoresOptions& cores) {
    InPieces(text, text.size(), sink, OldJisToShiftJisSteps, CutRule::KanjiOut, cores);
}
void EucToShiftJisPieces(std::string_view text, const PieceSink& sink, const CoresOptions& cores) {
    InPieces(text, text.size() + 2, sink, EucToShiftJisSteps, CutRule::EveryLf, cores);
}
void ShiftJisToEucPieces(std::string_view text, const PieceSink& sink, const CoresOptions& cores) {
    InPieces(text, text.size() + 2, sink, ShiftJisToEucSteps, CutRule::EveryLf, cores);
}
void ShiftJisToJisPieces(std::string_view text, const PieceSink& sink, const CoresOptions& cores) {
    if (text.size() < cores.from)
        return InPieces(text, JisSize(text), sink, ShiftJisToJisSteps, CutRule::LineEnd, cores);
    // Each part in the mode the whole is in at its start; only the last closes kanji mode.
    ConvertOnCores(
        text, CutRule::LineEnd,
        [text](std::size_t, std::string_view part, Writer& out) {
            const auto at = static_cast<std::size_t>(part.data() - text.data());
            bool kanji = KanjiModeAt(text, at);
            detail::ShiftJisToJisPart(Begin(part), Begin(part) + part.size(), true, kanji, out,
                                      at + part.size() == text.size());
        },
        sink, cores);
}

namespace {

// An ESC $ @ rewritten as ESC $ B can never form a new ESC $ @, so one pass from the front
// finds every one.
const Byte* NormalizeOldJisPart(const Byte* p, const Byte* end, bool last, Writer& out) {
    const Byte* stop = last ? end : end - detail::OpenEscape(p, end, '$');
    for (const Byte* q = FindEscape(p, stop, '$', '@'); q != stop;
         q = FindEscape(p, stop, '$', '@')) {
        out.PutRun(p, static_cast<std::size_t>(q - p) + 2);
        out.Room(1);
        out.Put('B');
        p = q + 3;
    }
    out.PutRun(p, static_cast<std::size_t>(stop - p));
    return stop;
}

// Restores the ESC of a JIS text's escapes only where an escape can stand: "$B" or "$@"
// outside a kanji segment when a kanji segment follows it (JIS X 0208 pairs, then "(B" or
// "(J" at a pair boundary, or an intact kanji-out), and "(B" or "(J" at a pair boundary
// inside a segment. An intact text is never changed: its kanji-ins have their ESC, and in
// a segment "(B" and "(J" are no characters (row 8 ends at 0x2840). Inside a segment, every
// two bytes up to a kanji-out are a pair, as the JIS decodings read them.
//
// Over a text in parts a candidate "$B" waits, with the text after it, until what follows
// decides it (at most kLookahead bytes); so every call takes its whole part.
class EscapeRepair {
  public:
    const Byte* Part(const Byte* p, const Byte* end, bool last, Writer& out) {
        if (held_.empty()) {
            const Byte* stop = Scan(p, end, last, out);
            held_.assign(stop, end);
            return end;
        }
        std::vector<Byte> joined = std::move(held_);
        joined.insert(joined.end(), p, end);
        const Byte* from = joined.data();
        const Byte* stop = Scan(from, from + joined.size(), last, out);
        held_.assign(stop, from + joined.size());
        return end;
    }

  private:
    // How far past a candidate "$B" its segment may be looked for; a kanji segment longer
    // than this without an ASCII byte is not taken for one.
    static constexpr std::ptrdiff_t kLookahead = 64 << 10;
    // Runs up to this long are copied with their ESC in one promise of room.
    static constexpr std::size_t kShortRun = 256;

    static bool InPair(Byte b) noexcept { return b >= 0x21 && b <= 0x7E; }
    static bool KanjiOutAt(const Byte* p) noexcept {
        return p[0] == kEsc && p[1] == '(' && (p[2] == 'B' || p[2] == 'J');
    }
    static bool BareKanjiOutAt(const Byte* p) noexcept {
        return p[0] == '(' && (p[1] == 'B' || p[1] == 'J');
    }

    // The pairs of eight bytes that are not plain, by the top bit of their first byte: a
    // byte outside 0x21-0x7E, or a first byte "(". With the top bits cleared no sum carries
    // into the next byte.
    static std::uint64_t PairStops(std::uint64_t w) noexcept {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kLow7 = ~kHighs;
        const std::uint64_t low = w & kLow7;
        const std::uint64_t below21 = ~(low + kOnes * 0x5F) & kHighs;
        const std::uint64_t from7F = (low + kOnes) & kHighs;
        const std::uint64_t outside = (w & kHighs) | below21 | from7F;
        const std::uint64_t paren = w ^ (kOnes * '(');
        const std::uint64_t isParen = ~(((paren & kLow7) + kLow7) | paren) & kHighs;
        return (outside | (outside >> 8) | isParen) & 0x0080008000800080ULL;
    }

    // How many of the sixteen bytes at p are plain pairs on p's grid, up to the first that
    // is not: two words at once, as a segment's pairs are mostly a few between kana and
    // kanji.
    static std::ptrdiff_t PlainPairBytes(const Byte* p) noexcept {
        const std::uint64_t first = PairStops(Load8(p));
        const std::uint64_t second = PairStops(Load8(p + 8));
        if (first != 0) return std::countr_zero(first) / 8;
        if (second != 0) return 8 + std::countr_zero(second) / 8;
        return 16;
    }

    enum class Verdict { Segment, None, Undecided };
    struct Follows {
        Verdict verdict;
        const Byte* kanjiOut;  // for a Segment, the kanji-out that ends it
    };

    // Whether a kanji segment starts at from (just after a candidate "$B"): pairs, at least
    // one, then a kanji-out, bare or not, on the grid of from. Each byte of the text is
    // looked at once for each of the two grids: pairsTo_ remembers how far the grid is known
    // to hold pairs and no kanji-out.
    Follows SegmentFollows(const Byte* from, const Byte* end, bool last) {
        const Byte* const limit = from + kLookahead;
        const Byte*& known = pairsTo_[(from - base_) & 1];
        const Byte* r = from;
        if (known != nullptr && known > from) r = known;
        for (;;) {
            if (r >= limit) return {Verdict::None, nullptr};
            if (end - r >= 18) {
                // The plain pairs at once; the first that is not is looked at below, where
                // there are bytes enough for an intact kanji-out.
                const std::ptrdiff_t plain = PlainPairBytes(r);
                r += plain;
                known = r;
                if (plain == 16 || r >= limit) continue;
            }
            if (end - r < 3) {
                // A bare kanji-out or a pair fits in two bytes, an intact kanji-out needs three.
                if (end - r == 2 && r > from && BareKanjiOutAt(r)) return {Verdict::Segment, r};
                if (!last) return {Verdict::Undecided, nullptr};
                if (end - r < 2 || r[0] == kEsc || !InPair(r[0]) || !InPair(r[1]))
                    return {Verdict::None, nullptr};
                r += 2;
                continue;
            }
            if (r > from && (BareKanjiOutAt(r) || KanjiOutAt(r))) return {Verdict::Segment, r};
            if (!InPair(r[0]) || !InPair(r[1])) {
                known = r;
                return {Verdict::None, nullptr};
            }
            r += 2;
            known = r;
        }
    }

    // The bytes from p to end, with state kept: returns where the bytes that wait for the
    // next part begin (end when last).
    const Byte* Scan(const Byte* p, const Byte* end, bool last, Writer& out) {
        base_ = p;
        pairsTo_[0] = pairsTo_[1] = nullptr;
        const Byte* copied = p;
        const Byte* nextEsc = nullptr;
        const Byte* nextParen = nullptr;
        auto copyTo = [&](const Byte* to) {
            out.PutRun(copied, static_cast<std::size_t>(to - copied));
            copied = to;
        };
        auto putEsc = [&] {
            out.Room(1);
            out.Put(static_cast<char>(kEsc));
        };
        // The bytes up to to with an ESC before it, and as much up to then (to or past it:
        // a segment's kanji-out after its kanji-in). The runs between the escapes of a
        // stripped text are a few bytes long: short ones go in one promise of room, sixteen
        // bytes at a time where the text has them (memcpy would start a string copy for each).
        auto escAt = [&](const Byte* to, const Byte* then) {
            const auto n = static_cast<std::size_t>(to - copied);
            const auto m = static_cast<std::size_t>(then - to);
            if (n + m <= kShortRun && end - then >= 16) {
                char* w = out.Room(n + m + 32);
                for (std::size_t i = 0; i < n; i += 16) Store16(w + i, Load16(copied + i));
                w[n] = static_cast<char>(kEsc);
                w += n + 1;
                if (m != 0) {
                    for (std::size_t i = 0; i < m; i += 16) Store16(w + i, Load16(to + i));
                    w[m] = static_cast<char>(kEsc);
                    w += m + 1;
                }
                out.Commit(w);
                copied = then;
                return;
            }
            copyTo(to);
            putEsc();
            if (m == 0) return;
            copyTo(then);
            putEsc();
        };
        while (p < end) {
            if (kanji_) {
                // Only a pair boundary at or just before an ESC or "(" can end the segment:
                // the pairs up to it go as they are. Each is looked for again only once p
                // has passed the one found, so the text is read once.
                if (nextEsc == nullptr || nextEsc < p) nextEsc = FindByte(p, end, kEsc);
                if (nextParen == nullptr || nextParen < p) nextParen = FindByte(p, end, '(');
                const Byte* q = std::min(nextEsc, nextParen);
                p += (q - p) & ~std::ptrdiff_t{1};
                if (q == end && last) p = end;
                // A kanji-out may wait for bytes of the next part.
                if (end - p < 4 && !last) break;
                if (p == end) break;
                if (end - p >= 3 && KanjiOutAt(p)) {
                    p += 3;
                    kanji_ = false;
                } else if (end - p >= 4 && KanjiOutAt(p + 1)) {
                    p += 4;  // a byte left over, then the kanji-out
                    kanji_ = false;
                } else if (end - p >= 2 && BareKanjiOutAt(p)) {
                    escAt(p, p);
                    p += 2;
                    kanji_ = false;
                } else {
                    p += std::min<std::ptrdiff_t>(2, end - p);
                }
                continue;
            }
            const Byte* q = FindKanjiInCandidate(p, end);
            if (q == end) {
                // A "$" that ends the part may begin one.
                p = !last && end[-1] == '$' ? end - 1 : end;
                break;
            }
            const bool escBefore = q == base_ ? escBefore_ : q[-1] == kEsc;
            if (escBefore) {
                p = q + 2;
                kanji_ = true;
                continue;
            }
            const Follows follows = SegmentFollows(q + 2, end, last);
            if (follows.verdict == Verdict::Undecided) {
                p = q;
                break;
            }
            p = q + 2;
            if (follows.verdict == Verdict::Segment) {
                // The look-ahead has read the segment's pairs: it ends at the kanji-out found,
                // or at once at a bare one that the look-ahead took for its first pair.
                const Byte* r = BareKanjiOutAt(p) ? p : follows.kanjiOut;
                if (BareKanjiOutAt(r)) {
                    escAt(q, r);
                    p = r + 2;
                } else {
                    escAt(q, q);
                    p = r + 3;
                }
            }
        }
        copyTo(p);
        if (p != base_) escBefore_ = p[-1] == kEsc;
        return p;
    }

    // The first "$B" or "$@" at or after p, or end.
    static const Byte* FindKanjiInCandidate(const Byte* p, const Byte* end) noexcept {
        for (p = FindByte(p, end, '$'); end - p >= 2; p = FindByte(p + 1, end, '$')) {
            if (p[1] == 'B' || p[1] == '@') return p;
        }
        return end;
    }

    bool kanji_ = false;
    bool escBefore_ = false;  // whether the byte before the next part is ESC
    std::vector<Byte> held_;
    const Byte* base_ = nullptr;
    const Byte* pairsTo_[2] = {nullptr, nullptr};
};

}  // namespace

std::string NormalizeOldJisEscapes(std::string_view text) {
    return Whole(text, text.size(), [](std::string_view t, Writer& out) {
        NormalizeOldJisPart(Begin(t), Begin(t) + t.size(), true, out);
    });
}

std::string AddMissingEscapes(std::string_view text) {
    return Whole(text, text.size() + text.size() / 16 + 1, [](std::string_view t, Writer& out) {
        EscapeRepair repair;
        repair.Part(Begin(t), Begin(t) + t.size(), true, out);
    });
}

PartStep JisToShiftJisParts() {
    return [kanji = false](const Byte* p, const Byte* end, bool last, Writer& writer) mutable {
        ShiftJisOut out(writer);
        return detail::DecodeJisPart(p, end, last, kanji, out);
    };
}

PartStep OldJisToShiftJisParts() {
    return [kanji = false](const Byte* p, const Byte* end, bool last, Writer& writer) mutable {
        ShiftJisOut out(writer);
        return detail::DecodeJisPart(p, end, last, kanji, out, true);
    };
}

PartStep EucToShiftJisParts() {
    return [](const Byte* p, const Byte* end, bool last, Writer& writer) {
        ShiftJisOut out(writer);
        return detail::DecodeEucPart(p, end, last, out);
    };
}

PartStep ShiftJisToJisParts() {
    return [kanji = false](const Byte* p, const Byte* end, bool last, Writer& out) mutable {
        return detail::ShiftJisToJisPart(p, end, last, kanji, out);
    };
}

PartStep ShiftJisToEucParts() { return detail::ShiftJisToEucPart; }

PartStep NormalizeOldJisEscapesParts() { return NormalizeOldJisPart; }

PartStep AddMissingEscapesParts() {
    return
        [repair = EscapeRepair()](const Byte* p, const Byte* end, bool last, Writer& out) mutable {
            return repair.Part(p, end, last, out);
        };
}

const Byte* TextClassifier::Part(const Byte* p, const Byte* end, bool last) noexcept {
    const auto size = static_cast<std::size_t>(end - p);
    const std::string_view part(reinterpret_cast<const char*>(p), size);
    Note(size >= kOnCoresFrom ? ClassifyOnCores(part) : ClassifyText(part));
    if (last) return end;
    return size < 2 ? p : end - 2;
}

void TextClassifier::Note(EncodingKind kind) noexcept {
    // The kind of a part tells which of the three signs (new JIS, old JIS, high bytes) it
    // holds, but for two or more: then the whole is Multiple whatever else comes.
    switch (kind) {
        case EncodingKind::Multiple:
            multiple_ = true;
            break;
        case EncodingKind::Jis:
            newJis_ = true;
            break;
        case EncodingKind::OldJis:
            oldJis_ = true;
            break;
        case EncodingKind::ShiftJis:
        case EncodingKind::Euc:
        case EncodingKind::ShiftJisOrEuc:
            high_ = true;
            // The guess decides at the first position that tells: the parts before this one
            // told nothing, and the two bytes read again were undecided there too.
            if (guess_ == EncodingKind::ShiftJisOrEuc) guess_ = kind;
            break;
        case EncodingKind::Ascii:
            break;
    }
}

EncodingKind TextClassifier::Kind() const noexcept {
    const int signs = (newJis_ ? 1 : 0) + (oldJis_ ? 1 : 0) + (high_ ? 1 : 0);
    if (multiple_ || signs >= 2) return EncodingKind::Multiple;
    if (signs == 0) return EncodingKind::Ascii;
    if (newJis_) return EncodingKind::Jis;
    if (oldJis_) return EncodingKind::OldJis;
    return guess_;
}

EncodingKind ClassifyWithEscapesAdded(std::string_view text) {
    // A part of the repaired text at a time, the bytes the classifier reads again kept in
    // front of the next.
    constexpr std::ptrdiff_t kPart = 64 << 10;
    const PartStep repair = AddMissingEscapesParts();
    TextClassifier classifier;
    Writer repaired(kPart + kPart / 16 + 16);
    const Byte* p = Begin(text);
    const Byte* const end = p + text.size();
    for (bool last = false; !last;) {
        const Byte* stop = p + std::min(end - p, kPart);
        last = stop == end;
        // The repair takes every part whole (what waits for the next part, it holds).
        p = repair(p, stop, last, repaired);
        const auto* from = reinterpret_cast<const Byte*>(repaired.View().data());
        const Byte* to = from + repaired.View().size();
        const Byte* again = classifier.Part(from, to, last);
        Byte kept[2];
        const auto keep = static_cast<std::size_t>(to - again);
        std::memcpy(kept, again, keep);
        repaired.Clear();
        repaired.PutRun(kept, keep);
    }
    return classifier.Kind();
}

DisplayPlan PlanDisplay(std::string_view clipText, bool addEscapes, KindCheck check) {
    DisplayPlan plan{EncodingKind::Ascii, DisplayDecoder::None, addEscapes, {}};
    if (addEscapes) plan.held = AddMissingEscapes(clipText);
    const std::string_view text = plan.Text(clipText);
    plan.kind = text.size() >= kOnCoresFrom ? ClassifyOnCores(text) : ClassifyText(text);
    if (check != nullptr) plan.kind = check(text, plan.kind);
    plan.decoder = DecoderFor(plan.kind);
    return plan;
}

DisplayDecoder DecoderFor(EncodingKind kind) noexcept {
    switch (kind) {
        case EncodingKind::Jis:
            // A Jis text holds no ESC $ @, so normalising would change nothing.
            return DisplayDecoder::Jis;
        case EncodingKind::OldJis:
        case EncodingKind::Multiple:
            return DisplayDecoder::OldJis;
        case EncodingKind::Euc:
            return DisplayDecoder::Euc;
        default:
            return DisplayDecoder::None;
    }
}

std::string_view ShiftJisPrefix(std::string_view text, std::size_t maxBytes) noexcept {
    if (text.size() <= maxBytes) return text;
    // Only a walk from the start tells a lead byte from a trail byte of the same value.
    std::size_t at = 0;
    while (at < maxBytes) {
        const auto b = static_cast<unsigned char>(text[at]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        const std::size_t next = at + (b == 0xFF ? CarriedLength(text, at) : lead ? 2 : 1);
        if (next > maxBytes) break;
        at = next;
    }
    return text.substr(0, at);
}

}  // namespace mojikoro::encoding
