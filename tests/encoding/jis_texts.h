// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JIS texts for the tests of the JIS decodings: shaped like real text (short kanji segments
// between runs of ASCII, as in dictionaries and manual pages), with the rarer bytes mixed
// in, so that both the common road and the general steps are taken, and every turn
// between them.

#include <random>
#include <string>
#include <vector>

namespace mojikoro::encoding::testing {

// Every byte pair, as 256 texts (one per first byte, its pairs in order), each pair in one
// of the segments of 1 to 17 pairs between ASCII runs of 0 to 40 bytes; each kind of
// kanji-in and kanji-out in turn. With oldJis the kanji-ins include ESC $ @.
inline std::vector<std::string> EveryPairInSegments(bool oldJis) {
    const char* const ins[] = {"\x1B$B", oldJis ? "\x1B$@" : "\x1B$B"};
    const char* const outs[] = {"\x1B(B", "\x1B(J", "\x1B(B\r\n", "\x1B(J "};
    std::vector<std::string> texts;
    for (int first = 0; first < 0x100; ++first) {
        std::string text;
        int second = 0;
        for (int segment = 0; second < 0x100; ++segment) {
            text.append(static_cast<std::size_t>((first + segment) % 41),
                        static_cast<char>('a' + segment % 26));
            text += ins[segment % 2];
            for (int pair = 0; pair < 1 + (first + segment) % 17 && second < 0x100; ++pair) {
                text += static_cast<char>(first);
                text += static_cast<char>(second++);
            }
            text += outs[segment % 4];
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

// A random text of about `size` bytes: mostly ASCII runs and segments of JIS X 0208 pairs,
// with now and then a pair of any bytes, a lone or stray escape, an ESC $ @, a high byte
// outside a segment, a segment of odd length or one left open.
inline std::string RandomJisText(std::mt19937& rng, std::size_t size) {
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> run(0, 40);
    std::uniform_int_distribution<int> pairs(0, 20);
    std::uniform_int_distribution<int> jis(0x21, 0x7E);
    std::uniform_int_distribution<int> ascii(0x20, 0x7E);
    std::uniform_int_distribution<int> anyByte(0, 0xFF);
    const char* const rare[] = {"\x1B",   "\x1B$", "\x1B(",    "\x1B$@", "\x1B$B", "\x1B(B",
                                "\x1B(J", "\x82",  "\x82\xA0", "\xE0",   "\r\n",   "\x1B(I"};
    std::uniform_int_distribution<std::size_t> pickRare(0, std::size(rare) - 1);
    std::string text;
    while (text.size() < size) {
        for (int n = run(rng); n > 0; --n) text += static_cast<char>(ascii(rng));
        if (percent(rng) < 8) text += rare[pickRare(rng)];
        text += percent(rng) < 20 ? "\x1B$@" : "\x1B$B";
        for (int n = pairs(rng); n > 0; --n) {
            const int roll = percent(rng);
            if (roll < 3) {
                text += static_cast<char>(anyByte(rng));
                text += static_cast<char>(anyByte(rng));
            } else if (roll < 5) {
                text += rare[pickRare(rng)];
            } else {
                text += static_cast<char>(jis(rng));
                text += static_cast<char>(jis(rng));
            }
        }
        const int roll = percent(rng);
        if (roll < 3) text += static_cast<char>(jis(rng));  // odd length
        if (roll < 97) text += roll % 2 == 0 ? "\x1B(B" : "\x1B(J";
    }
    return text;
}

}  // namespace mojikoro::encoding::testing
