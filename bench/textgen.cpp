// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a Japanese sample text in Shift_JIS for the conversion benchmark:
//   bench_textgen mostly-ascii|kanji-dense MEGABYTES > FILE
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "bench/sample_text.h"

int main(int argc, char** argv) {
    using mojikoro::bench::Profile;
    if (argc != 3) {
        std::fputs("usage: bench_textgen mostly-ascii|kanji-dense MEGABYTES\n", stderr);
        return 2;
    }
    const std::string_view name = argv[1];
    // Checked before the profile is chosen, because the choice below takes every other name as
    // kanji-dense.
    if (name != "mostly-ascii" && name != "kanji-dense") {
        std::fputs("bench_textgen: profile must be mostly-ascii or kanji-dense\n", stderr);
        return 2;
    }
    const Profile profile = name == "mostly-ascii" ? Profile::MostlyAscii : Profile::KanjiDense;
    // A megabyte is 1048576 bytes here, so 2 asks for 2097152. The generator finishes the word
    // that reaches the size, so the text can be slightly longer.
    const std::size_t bytes = std::strtoul(argv[2], nullptr, 10) << 20;
    const std::string text = mojikoro::bench::SampleShiftJis(profile, bytes);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
