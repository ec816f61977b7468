// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Deterministic Japanese sample texts in Shift_JIS for the benchmarks: JIS X 0208 hiragana,
// katakana and level-1 kanji mixed with ASCII words, in lines of about 70 bytes ending
// in LF. Two profiles: mostly ASCII (about one byte in ten Japanese) and kanji-dense
// (about one byte in twenty ASCII).

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "encoding/encoding.h"

namespace mojikoro::bench {

enum class Profile { MostlyAscii, KanjiDense };

inline std::string SampleShiftJis(Profile profile, std::size_t bytes, std::uint32_t seed = 1) {
    std::mt19937 rng(seed);
    const double japaneseShare = profile == Profile::MostlyAscii ? 0.1 : 0.95;
    std::bernoulli_distribution japanese(japaneseShare);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> wordLength(2, 8);
    static const char* const words[] = {"mail",      "the", "text", "Mojikoro",
                                        "from",      "JIS", "2024", "dictionary",
                                        "clipboard", "and", "to:",  "EUC"};
    std::uniform_int_distribution<int> word(0, 11);
    std::string out;
    out.reserve(bytes + 80);
    std::size_t lineStart = 0;
    while (out.size() < bytes) {
        if (japanese(rng)) {
            for (int n = wordLength(rng); n > 0; --n) {
                int row, cell;
                const int k = kind(rng);
                if (k < 4) {
                    row = 0x24;  // hiragana
                    cell = 0x21 + static_cast<int>(rng() % 0x53);
                } else if (k < 5) {
                    row = 0x25;  // katakana
                    cell = 0x21 + static_cast<int>(rng() % 0x56);
                } else {
                    row = 0x30 + static_cast<int>(rng() % 0x1F);  // level-1 kanji
                    cell = 0x21 + static_cast<int>(rng() % 0x5E);
                }
                out += encoding::JisPairToShiftJis(row, cell);
            }
        } else {
            out += words[word(rng)];
            out += ' ';
        }
        if (out.size() - lineStart >= 70) {
            out += '\n';
            lineStart = out.size();
        }
    }
    return out;
}

}  // namespace mojikoro::bench
