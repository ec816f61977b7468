// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The JIS and EUC decodings' steps (encoding/steps.h) written as Shift_JIS bytes, and the
// drivers that run a routine's steps over a whole text or in pieces.

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "encoding/cp932.h"
#include "encoding/cp932_tables.h"
#include "encoding/encoding.h"
#include "encoding/parallel.h"
#include "encoding/steps.h"

namespace mojikoro::encoding::detail {

inline void PutPair(char* out, const PairTable& table, Byte first, Byte second) noexcept {
    std::memcpy(out, table[static_cast<std::size_t>(first << 8 | second)].bytes, 2);
}

// The steps of the JIS and EUC decodings written as Shift_JIS bytes.
class ShiftJisOut {
  public:
    using Cursor = char*;
    explicit ShiftJisOut(Writer& out, Unheld unheld = Unheld::Question) noexcept
        : out_(out), unheld_(unheld) {}

    void Raw(const Byte* p, std::size_t n) { out_.PutRun(p, n); }
    void JisPairs(const Byte* p, std::size_t pairs) {
        while (pairs != 0) {
            const std::size_t step = std::min<std::size_t>(pairs, kChunk / 2);
            char* w = out_.Room(2 * step);
            for (std::size_t i = 0; i < step; ++i, p += 2, w += 2)
                PutPair(w, kShiftJisOfJis, p[0], p[1]);
            out_.Commit(w);
            pairs -= step;
        }
    }
    // At most one byte out per byte in, but three for a byte left over.
    Cursor Begin(std::size_t n) { return out_.Room(n + 3); }
    static const Byte* Ascii(Cursor& w, const Byte* p, const Byte* end) noexcept {
        return detail::CopyAscii(p, end, w);
    }
    static Cursor Single(Cursor w, Byte b) noexcept {
        *w = static_cast<char>(b);
        return w + 1;
    }
    static Cursor EucPair(Cursor w, Byte b1, Byte b2) noexcept {
        PutPair(w, kShiftJisOfEuc, b1, b2);
        return w + 2;
    }
    static Cursor Unpaired(Cursor w) noexcept {
        std::memcpy(w, "???", 3);
        return w + 3;
    }
    static Cursor Kana(Cursor w, Byte b) noexcept { return Single(w, b); }
    // The CP932 form where there is one; else, Unheld::Carried, the character carried as the
    // window carries what CP932 lacks (kCarriedCharLead and its UTF-8), or "?"; a code
    // EUC-JP leaves empty as its EUC-JP bytes, which lose nothing. (Only the extended
    // decodings, which are not in the table generator's core, use the tables.)
    Cursor Supplementary(Cursor w, Byte b1, Byte b2) const noexcept {
        const char16_t unit = cp932::Jis0212Unit(b1, b2);
        const std::uint16_t code = cp932::kEncode[unit];
        if (code > 0xFF) {
            w[0] = static_cast<char>(code >> 8);
            w[1] = static_cast<char>(code & 0xFF);
            return w + 2;
        }
        if (unit >= 0x80 && unheld_ == Unheld::Question) {
            *w = '?';
            return w + 1;
        }
        if (unit >= 0x800) {
            w[0] = static_cast<char>(kCarriedCharLead);
            w[1] = static_cast<char>(0xE0 | unit >> 12);
            w[2] = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            w[3] = static_cast<char>(0x80 | (unit & 0x3F));
            return w + 4;
        }
        if (unit >= 0x80) {
            w[0] = static_cast<char>(kCarriedCharLead);
            w[1] = static_cast<char>(0xC0 | unit >> 6);
            w[2] = static_cast<char>(0x80 | (unit & 0x3F));
            return w + 3;
        }
        const char bytes[3] = {static_cast<char>(0x8F), static_cast<char>(b1),
                               static_cast<char>(b2)};
        std::memcpy(w, bytes, 3);
        return w + 3;
    }
    void End(Cursor w) noexcept { out_.Commit(w); }
    static bool Plain(const Cursor&) noexcept { return true; }
    static char*& At(Cursor& w) noexcept { return w; }
    // Every pair has its two bytes; all eight are written, the cursor moves past n.
    static int PlainPairs(char*& w, const Byte* p, int n) noexcept {
        for (int i = 0; i < detail::kRunPairs; ++i)
            PutPair(w + 2 * i, kShiftJisOfJis, p[2 * i], p[2 * i + 1]);
        w += 2 * n;
        return n;
    }

  private:
    Writer& out_;
    Unheld unheld_;
};

template <class Steps>
std::string Whole(std::string_view text, std::size_t expected, Steps steps) {
    Writer out(expected);
    steps(text, out);
    return std::move(out).Finish();
}

// A text from cores.from on goes in parts to several cores, cut by the rule.
template <class Steps>
void InPieces(std::string_view text, std::size_t expected, const PieceSink& sink, Steps steps,
              CutRule rule = CutRule::LineEnd, const CoresOptions& cores = {}) {
    if (text.size() >= cores.from) {
        ConvertOnCores(
            text, rule,
            [steps](std::size_t, std::string_view part, Writer& out) { steps(part, out); }, sink,
            cores);
        return;
    }
    Writer out(expected, sink);
    steps(text, out);
    out.Drain();
}

}  // namespace mojikoro::encoding::detail
