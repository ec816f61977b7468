// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plain reference versions of the text routines, written step by step as the algorithms
// are usually described: repeated searches from the start and insertions in place. They
// are slow (quadratic at worst) and serve only to check the one-pass routines.

#include <algorithm>
#include <string>
#include <string_view>

#include "encoding/encoding.h"

namespace mojikoro::encoding::reference {

// Where char is signed, a byte such as 0x82 is negative, and a direct comparison with 0x7F would
// fail.
inline int U(char c) { return static_cast<unsigned char>(c); }

inline EncodingKind ClassifyText(const std::string& t) {
    const bool newJis = t.find("\x1B$B") != std::string::npos;
    const bool oldJis = t.find("\x1B$@") != std::string::npos;
    const bool high = std::any_of(t.begin(), t.end(), [](char c) { return U(c) > 0x7F; });
    const int flags = newJis + oldJis + high;
    if (flags >= 2) return EncodingKind::Multiple;
    if (flags == 0) return EncodingKind::Ascii;
    if (newJis) return EncodingKind::Jis;
    if (oldJis) return EncodingKind::OldJis;
    // The first decisive position wins, stepping by one byte rather than by pairs. B1 41 decides
    // nothing and ends as ShiftJisOrEuc; B1 82 41 is ShiftJis because of the 82.
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (U(t[i]) > 0x7F && U(t[i]) < 0xA1) return EncodingKind::ShiftJis;
        if (U(t[i]) >= 0xA1 && U(t[i + 1]) >= 0xA1) return EncodingKind::Euc;
    }
    return EncodingKind::ShiftJisOrEuc;
}

inline std::string JisToShiftJis(std::string rest) {
    std::string out;
    for (;;) {
        const std::size_t in = rest.find("\x1B$B");
        if (in == std::string::npos) return out + rest;
        out += rest.substr(0, in);
        rest = rest.substr(in + 3);
        // npos is the largest value, so min picks the nearer escape, or npos if neither is there;
        // the segment then runs to the end of the text.
        const std::size_t end = std::min(rest.find("\x1B(J"), rest.find("\x1B(B"));
        const std::string segment = rest.substr(0, end);
        rest = end == std::string::npos ? std::string() : rest.substr(end + 3);
        std::size_t i = 0;
        for (; i + 1 < segment.size(); i += 2) {
            out += encoding::JisPairToShiftJis(U(segment[i]), U(segment[i + 1]));
        }
        if (i < segment.size()) out += "???";
    }
}

inline std::string EucToShiftJis(const std::string& t) {
    std::string out;
    std::size_t i = 0;
    // i moves by two only when two bytes are left, so the unsigned difference cannot wrap.
    while (t.size() - i >= 2) {
        if (U(t[i]) > 0xA0) {
            out += encoding::JisPairToShiftJis(U(t[i]) - 0x80, U(t[i + 1]) - 0x80);
            i += 2;
        } else {
            out += t[i++];
        }
    }
    if (i < t.size()) out += U(t[i]) > 0xA0 ? std::string("???") : std::string(1, t[i]);
    return out;
}

inline std::string ShiftJisToEuc(const std::string& t) {
    std::string out;
    std::size_t i = 0;
    while (t.size() - i >= 2) {
        if (U(t[i]) > 0x7F) {
            const JisPair j = encoding::ShiftJisPairToJis(U(t[i]), U(t[i + 1]));
            out += static_cast<char>(j.row + 0x80);
            out += static_cast<char>(j.cell + 0x80);
            i += 2;
        } else {
            out += t[i++];
        }
    }
    if (i < t.size()) out += U(t[i]) > 0x7F ? std::string("???") : std::string(1, t[i]);
    return out;
}

// A CR not followed by LF in kanji mode is a line end of its own (the byte after it is
// kept), as in the library.
inline std::string ShiftJisToJis(std::string t) {
    std::string out;
    bool kanji = false;
    while (!t.empty()) {
        // The replacement is ASCII, so the branch below closes an open kanji run before writing
        // it. It also ensures that the pair branch has a t[1] to read.
        if (U(t[0]) >= 0x80 && t.size() == 1) t = "???";
        if (U(t[0]) < 0x80) {
            if (kanji && t[0] == '\r') {
                std::size_t n = 1;
                // CR CR LF, CR LF and a lone CR each become one CR LF, written between escapes
                // with kanji mode still on afterwards.
                if (t.size() >= 3 && t[1] == '\r' && t[2] == '\n') {
                    n = 3;
                } else if (t.size() >= 2 && t[1] == '\n') {
                    n = 2;
                }
                out += "\x1B(B\r\n\x1B$B";
                t.erase(0, n);
            } else if (kanji) {
                out += "\x1B(J";
                kanji = false;
                out += t[0];
                t.erase(0, 1);
            } else {
                out += t[0];
                t.erase(0, 1);
            }
        } else {
            if (!kanji) out += "\x1B$B";
            kanji = true;
            const JisPair j = encoding::ShiftJisPairToJis(U(t[0]), U(t[1]));
            out += static_cast<char>(j.row);
            out += static_cast<char>(j.cell);
            t.erase(0, 2);
        }
    }
    if (kanji) out += "\x1B(J";
    return out;
}

inline std::string NormalizeOldJisEscapes(std::string t) {
    // Each pass removes one match, so searching again from the start terminates.
    for (std::size_t at; (at = t.find("\x1B$@")) != std::string::npos;) t[at + 2] = 'B';
    return t;
}

// ESCs restored only where an escape can stand: a "$B" or "$@" outside a kanji segment that
// a segment follows (pairs of 0x21..0x7E, at least one, then "(B", "(J" or an intact
// kanji-out on their grid, within 64 KB), and a "(B" or "(J" at a pair boundary inside one.
inline std::string AddMissingEscapes(const std::string& t) {
    const std::size_t n = t.size();
    auto kanjiOut = [&](std::size_t at) {
        return at + 3 <= n && t[at] == '\x1B' && t[at + 1] == '(' &&
               (t[at + 2] == 'B' || t[at + 2] == 'J');
    };
    auto bare = [&](std::size_t at) {
        return at + 2 <= n && t[at] == '(' && (t[at + 1] == 'B' || t[at + 1] == 'J');
    };
    auto inPair = [](char c) { return c >= 0x21 && c <= 0x7E; };
    std::string out;
    bool kanji = false;
    for (std::size_t i = 0; i < n;) {
        if (kanji) {
            if (kanjiOut(i)) {
                out += t.substr(i, 3);
                i += 3;
                kanji = false;
            } else if (kanjiOut(i + 1)) {
                out += t.substr(i, 4);
                i += 4;
                kanji = false;
            } else if (bare(i)) {
                out += '\x1B' + t.substr(i, 2);
                i += 2;
                kanji = false;
            } else {
                out += t.substr(i, 2);
                i += 2;
            }
            continue;
        }
        if (t[i] == '$' && i + 1 < n && (t[i + 1] == 'B' || t[i + 1] == '@')) {
            bool segment = false;
            if (i > 0 && t[i - 1] == '\x1B') {
                segment = true;
            } else {
                for (std::size_t r = i + 2; r - (i + 2) < (64 << 10); r += 2) {
                    if (r > i + 2 && (bare(r) || kanjiOut(r))) {
                        segment = true;
                        out += '\x1B';
                        break;
                    }
                    if (r + 2 > n || !inPair(t[r]) || !inPair(t[r + 1])) break;
                }
            }
            out += t.substr(i, 2);
            i += 2;
            kanji = segment;
            continue;
        }
        out += t[i++];
    }
    return out;
}

}  // namespace mojikoro::encoding::reference
