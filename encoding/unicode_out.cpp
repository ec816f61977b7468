// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoding/unicode_out.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "encoding/cp932_tables.h"
#include "encoding/encoding.h"
#include "encoding/steps.h"

namespace mojikoro::encoding {
namespace detail {
namespace {

// JIS X 0208 of U+FF61..U+FF9F as NFKC gives them (the marks as U+309B and U+309C).
constexpr std::array<std::uint16_t, 63> kFullWidth = {
    0x2123, 0x2156, 0x2157, 0x2122, 0x2126, 0x2572, 0x2521, 0x2523, 0x2525, 0x2527, 0x2529,
    0x2563, 0x2565, 0x2567, 0x2543, 0x213C, 0x2522, 0x2524, 0x2526, 0x2528, 0x252A, 0x252B,
    0x252D, 0x252F, 0x2531, 0x2533, 0x2535, 0x2537, 0x2539, 0x253B, 0x253D, 0x253F, 0x2541,
    0x2544, 0x2546, 0x2548, 0x254A, 0x254B, 0x254C, 0x254D, 0x254E, 0x254F, 0x2552, 0x2555,
    0x2558, 0x255B, 0x255E, 0x255F, 0x2560, 0x2561, 0x2562, 0x2564, 0x2566, 0x2568, 0x2569,
    0x256A, 0x256B, 0x256C, 0x256D, 0x256F, 0x2573, 0x212B, 0x212C};

constexpr Byte kCr = 0x0D;
constexpr Byte kVoicedMark = 0xDE;
constexpr Byte kSemiVoicedMark = 0xDF;

}  // namespace

std::uint16_t FullWidthKana(Byte kana, Byte next, int& taken) noexcept {
    const std::uint16_t full = kFullWidth[kana - 0xA1];
    taken = 1;
    // ｶ..ﾄ and ﾊ..ﾎ: the voiced kana is the next cell; ﾊ..ﾎ semi-voiced the one after.
    const bool voicedRow = (kana >= 0xB6 && kana <= 0xC4) || (kana >= 0xCA && kana <= 0xCE);
    if (next == kVoicedMark && voicedRow) {
        taken = 2;
        return full + 1;
    }
    if (next == kVoicedMark && kana == 0xB3) {  // ｳﾞ: ヴ
        taken = 2;
        return 0x2574;
    }
    if (next == kSemiVoicedMark && kana >= 0xCA && kana <= 0xCE) {
        taken = 2;
        return full + 2;
    }
    return full;
}

std::uint16_t NecSelected(std::uint16_t pair) noexcept {
    // IBM pair - 0xFA40 -> its NEC-selected twin: made once from the codec's tables.
    static const auto twins = [] {
        std::array<std::uint16_t, 0xFCFC - 0xFA40 + 1> map{};
        for (int lead = 0xED; lead <= 0xEE; ++lead) {
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char16_t c = cp932::PairCharacter(static_cast<std::uint8_t>(lead),
                                                        static_cast<std::uint8_t>(trail));
                const std::uint16_t ibm = c != 0 ? cp932::kEncode[c] : 0;
                if (ibm >= 0xFA40 && ibm <= 0xFCFC)
                    map[ibm - 0xFA40] = static_cast<std::uint16_t>(lead << 8 | trail);
            }
        }
        return map;
    }();
    if (pair < 0xFA40 || pair > 0xFCFC) return pair;
    const std::uint16_t twin = twins[pair - 0xFA40];
    return twin != 0 ? twin : pair;
}

std::uint16_t Jis0212Code(char32_t cp) noexcept {
    struct Entry {
        char16_t unit;
        std::uint16_t code;
    };
    // Made once from the decoding table, sorted by character.
    static const auto entries = [] {
        std::vector<Entry> sorted;
        for (int b1 = 0xA1; b1 <= 0xFE; ++b1) {
            for (int b2 = 0xA1; b2 <= 0xFE; ++b2) {
                const char16_t unit = cp932::Jis0212Unit(static_cast<std::uint8_t>(b1),
                                                         static_cast<std::uint8_t>(b2));
                if (unit != 0) sorted.push_back({unit, static_cast<std::uint16_t>(b1 << 8 | b2)});
            }
        }
        std::ranges::sort(sorted, {}, &Entry::unit);
        return sorted;
    }();
    if (cp > 0xFFFF) return 0;
    const auto unit = static_cast<char16_t>(cp);
    const auto hit = std::ranges::lower_bound(entries, unit, {}, &Entry::unit);
    return hit != entries.end() && hit->unit == unit ? hit->code : 0;
}

namespace {

bool IsHalfWidthKana(Byte b) noexcept { return b >= 0xA1 && b <= 0xDF; }

// Lead bytes whose pairs the pair arithmetic alone writes: JIS X 0208, NEC row 13 and the
// NEC-selected IBM rows (not the IBM rows 0xFA..0xFC nor the user-defined area).
bool PlainLead(Byte b) noexcept { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF); }

// The JIS row << 8 | cell a CP932 pair is written as, or 0 for a pair no JIS row holds.
std::uint16_t JisRowOf(Byte lead, Byte trail) noexcept {
    if (lead >= 0xF0 && lead <= 0xF9) return 0;  // user-defined
    const std::uint16_t pair = NecSelected(static_cast<std::uint16_t>(lead << 8 | trail));
    const JisPair jis = ShiftJisPairToJis(pair >> 8, pair & 0xFF);
    return static_cast<std::uint16_t>(jis.row << 8 | jis.cell);
}

enum class JisMode { Ascii, Roman, Kanji };

class Iso2022JpOut {
  public:
    const Byte* Part(const Byte* p, const Byte* end, bool last, Writer& out) {
        while (p < end) {
            // One cursor a chunk: no character takes more than five bytes (an escape and a
            // pair for a half-width katakana), and the last one may run two bytes past it.
            const Byte* stop = p + std::min<std::ptrdiff_t>(end - p, kChunk);
            char* w = out.Room(5 * static_cast<std::size_t>(stop - p) + 16);
            p = Chunk(p, stop, end, last, w);
            out.Commit(w);
            if (p < stop) return p;  // held for the next part
        }
        if (last) {
            char* w = out.Room(3);
            Mode(w, JisMode::Ascii);
            out.Commit(w);
        }
        return p;
    }

  private:
    // Writes what stands from p on to stop (reading up to end); stops early at bytes that
    // wait for the next part.
    const Byte* Chunk(const Byte* p, const Byte* stop, const Byte* end, bool last, char*& w) {
        while (p < stop) {
            const Byte b = *p;
            if (b < 0x80) {
                Mode(w, JisMode::Ascii);
                while (p < stop && *p < 0x80 && *p != kCr) *w++ = static_cast<char>(*p++);
                if (p == stop || *p != kCr) continue;
                if (end - p < 3 && !last) return p;
                const bool softBreak = end - p >= 3 && p[1] == kCr && p[2] == '\n';
                *w++ = '\r';
                if (softBreak) *w++ = '\n';
                p += softBreak ? 3 : 1;
                continue;
            }
            if (b == kYenMark || b == kOverlineMark) {
                Mode(w, JisMode::Roman);
                *w++ = b == kYenMark ? '\\' : '~';
                ++p;
            } else if (IsHalfWidthKana(b)) {
                // A mark after it may compose with it.
                if (end - p < 2 && !last) return p;
                int taken = 1;
                Kanji(w, FullWidthKana(b, end - p >= 2 ? p[1] : 0, taken));
                p += taken;
            } else if (PlainLead(b) && end - p >= 2) {
                Mode(w, JisMode::Kanji);
                // The first step writes only valid pairs: a plain lead has its trail byte.
                for (; p < stop && end - p >= 2 && PlainLead(*p); p += 2, w += 2) {
                    const auto pair = static_cast<std::size_t>(p[0] << 8 | p[1]);
                    std::memcpy(w, kJisOfShiftJis[pair].bytes, 2);
                }
            } else if (cp932::IsLead(b) && end - p >= 2 && cp932::PairUnit(b, p[1]) != 0) {
                const std::uint16_t jis = JisRowOf(b, p[1]);
                if (jis != 0) {
                    Kanji(w, jis);
                } else {
                    Question(w);
                }
                p += 2;
            } else {
                if (cp932::IsLead(b) && end - p < 2 && !last) return p;
                Question(w);
                ++p;
            }
        }
        return p;
    }
    void Mode(char*& w, JisMode mode) {
        if (mode == mode_) return;
        switch (mode) {
            case JisMode::Ascii:
                std::memcpy(w, "\x1B(B", 3);
                break;
            case JisMode::Roman:
                std::memcpy(w, "\x1B(J", 3);
                break;
            case JisMode::Kanji:
                std::memcpy(w, "\x1B$B", 3);
                break;
        }
        w += 3;
        mode_ = mode;
    }
    void Kanji(char*& w, std::uint16_t jis) {
        Mode(w, JisMode::Kanji);
        w[0] = static_cast<char>(jis >> 8);
        w[1] = static_cast<char>(jis & 0xFF);
        w += 2;
    }
    void Question(char*& w) {
        Mode(w, JisMode::Ascii);
        *w++ = '?';
    }

    JisMode mode_ = JisMode::Ascii;
};

const Byte* EucJpPart(const Byte* p, const Byte* end, bool last, Writer& out) {
    while (p < end) {
        // One cursor a chunk: EUC takes at most two bytes for each CP932 byte, and the last
        // character of a chunk may run two bytes past it.
        const Byte* stop = p + std::min<std::ptrdiff_t>(end - p, kChunk);
        char* w = out.Room(2 * static_cast<std::size_t>(stop - p) + 4);
        while (p < stop) {
            const Byte b = *p;
            if (b < 0x80) {
                p = CopyAscii(p, stop, w);
                continue;
            }
            if (PlainLead(b) && end - p >= 2) {
                std::memcpy(w, kEucOfShiftJis[static_cast<std::size_t>(b << 8 | p[1])].bytes, 2);
                w += 2;
                p += 2;
                continue;
            }
            if (b == kSupplementaryMark && end - p >= 3) {
                w[0] = '\x8F';
                std::memcpy(w + 1, p + 1, 2);
                w += 3;
                p += 3;
                continue;
            }
            if (IsHalfWidthKana(b)) {
                w[0] = '\x8E';
                w[1] = static_cast<char>(b);
                w += 2;
                ++p;
            } else if (cp932::IsLead(b) && end - p >= 2 && cp932::PairUnit(b, p[1]) != 0) {
                const std::uint16_t jis = JisRowOf(b, p[1]);
                if (jis != 0) {
                    w[0] = static_cast<char>(jis >> 8 | 0x80);
                    w[1] = static_cast<char>((jis & 0xFF) | 0x80);
                    w += 2;
                } else {
                    *w++ = '?';
                }
                p += 2;
            } else {
                if ((cp932::IsLead(b) && end - p < 2 && !last) ||
                    (b == kSupplementaryMark && !last)) {
                    out.Commit(w);
                    return p;
                }
                *w++ = '?';
                ++p;
            }
        }
        out.Commit(w);
    }
    return p;
}

}  // namespace
}  // namespace detail

PartStep Iso2022JpFromUnicodeParts() {
    return [out = detail::Iso2022JpOut()](const detail::Byte* p, const detail::Byte* end, bool last,
                                          detail::Writer& writer) mutable {
        return out.Part(p, end, last, writer);
    };
}

PartStep EucJpFromUnicodeParts() { return detail::EucJpPart; }

}  // namespace mojikoro::encoding
