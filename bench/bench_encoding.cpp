// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of each encoding routine and of the codec, in bytes of input per second, on
// 4 MB of mostly-ASCII and of kanji-dense text.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "bench/sample_text.h"
#include "encoding/cp932.h"
#include "encoding/encoding.h"
#include "encoding/utf8.h"

namespace mojikoro::bench {
namespace {

namespace enc = mojikoro::encoding;

constexpr std::size_t kSize = 4 << 20;

// Undecided: high bytes that never decide Shift_JIS or EUC, so the guess scans it all.
enum Form { Sjis, Jis, OldJis, Euc, Utf8, Stripped, Undecided, kForms };

const std::string& Text(Profile profile, Form form) {
    static const auto make = [](Profile p) {
        std::array<std::string, kForms> t;
        t[Sjis] = SampleShiftJis(p, kSize);
        t[Jis] = enc::ShiftJisToJis(t[Sjis]);
        t[OldJis] = t[Jis];
        for (std::size_t at = 0; (at = t[OldJis].find("\x1B$B", at)) != std::string::npos;) {
            t[OldJis][at + 2] = '@';
        }
        t[Euc] = enc::ShiftJisToEuc(t[Sjis]);
        t[Utf8] = encoding::Cp932ToUtf8(t[Sjis]);
        t[Stripped] = t[Jis];
        std::erase(t[Stripped], '\x1B');
        t[Undecided] = t[Sjis];
        for (std::size_t i = 0; i + 1 < t[Undecided].size(); ++i) {
            if (static_cast<unsigned char>(t[Undecided][i]) >= 0x80) {
                t[Undecided][i] = '\xC1';
                t[Undecided][++i] = 'x';
            }
        }
        return t;
    };
    static const std::array<std::string, kForms> ascii = make(Profile::MostlyAscii);
    static const std::array<std::string, kForms> dense = make(Profile::KanjiDense);
    return profile == Profile::MostlyAscii ? ascii[form] : dense[form];
}

template <class F>
void Run(benchmark::State& state, Form form, F routine) {
    // Fetched before the timed loop, so building the samples is not measured. The argument is cast
    // to Profile, so its values must agree with the labels below.
    const std::string& text = Text(static_cast<Profile>(state.range(0)), form);
    for (auto _ : state) benchmark::DoNotOptimize(routine(text));
    // Counts the bytes of the form passed in, so the same text may count differently as JIS and as
    // UTF-8.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(state.range(0) == 0 ? "mostly-ascii" : "kanji-dense");
}

void BM_ClassifyText(benchmark::State& s) { Run(s, Sjis, enc::ClassifyText); }
void BM_GuessShiftJisOrEuc(benchmark::State& s) { Run(s, Undecided, enc::GuessShiftJisOrEuc); }
void BM_JisToShiftJis(benchmark::State& s) { Run(s, Jis, enc::JisToShiftJis); }
void BM_EucToShiftJis(benchmark::State& s) { Run(s, Euc, enc::EucToShiftJis); }
void BM_ShiftJisToJis(benchmark::State& s) { Run(s, Sjis, enc::ShiftJisToJis); }
void BM_ShiftJisToEuc(benchmark::State& s) { Run(s, Sjis, enc::ShiftJisToEuc); }
void BM_ExtendedJisToShiftJis(benchmark::State& s) {
    Run(s, Jis, [](std::string_view t) { return enc::ExtendedJisToShiftJis(t); });
}
void BM_ExtendedEucToShiftJis(benchmark::State& s) {
    Run(s, Euc, [](std::string_view t) { return enc::ExtendedEucToShiftJis(t); });
}
void BM_NormalizeOldJisEscapes(benchmark::State& s) { Run(s, OldJis, enc::NormalizeOldJisEscapes); }
void BM_AddMissingEscapes(benchmark::State& s) { Run(s, Stripped, enc::AddMissingEscapes); }
void BM_ShiftJisPairToJis(benchmark::State& state) {
    int lead = 0x81;
    int trail = 0x40;
    for (auto _ : state) {
        benchmark::DoNotOptimize(enc::ShiftJisPairToJis(lead, trail));
        lead = lead == 0xFC ? 0x81 : lead + 1;
        trail = trail == 0xFC ? 0x40 : trail + 1;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2));
}
void BM_JisPairToShiftJis(benchmark::State& state) {
    int row = 0x21;
    int cell = 0x21;
    for (auto _ : state) {
        benchmark::DoNotOptimize(enc::JisPairToShiftJis(row, cell));
        row = row == 0x7E ? 0x21 : row + 1;
        cell = cell == 0x7D ? 0x21 : cell + 1;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2));
}
void BM_IsUtf8(benchmark::State& s) { Run(s, Utf8, enc::IsUtf8); }
void BM_Cp932ToUtf8(benchmark::State& s) {
    Run(s, Sjis, [](std::string_view t) { return encoding::Cp932ToUtf8(t); });
}
void BM_Cp932ToUtf16(benchmark::State& s) {
    Run(s, Sjis, [](std::string_view t) { return encoding::Cp932ToUtf16(t); });
}
// What mojiconv decode writes: the one-pass decodings to UTF-8, in pieces.
template <class Pieces>
std::size_t Piecewise(Pieces pieces, std::string_view text) {
    std::size_t n = 0;
    pieces(
        text,
        [&n](std::string_view piece) {
            n += piece.size();
            return true;
        },
        enc::CoresOptions{});
    return n;
}
void BM_Cp932ToUtf8Pieces(benchmark::State& s) {
    Run(s, Sjis, [](std::string_view t) { return Piecewise(encoding::Cp932ToUtf8Pieces, t); });
}
void BM_JisToUtf8Pieces(benchmark::State& s) {
    Run(s, Jis, [](std::string_view t) { return Piecewise(encoding::JisToUtf8Pieces, t); });
}
void BM_EucToUtf8Pieces(benchmark::State& s) {
    Run(s, Euc, [](std::string_view t) { return Piecewise(encoding::EucToUtf8Pieces, t); });
}
void BM_Utf8ToCp932(benchmark::State& s) {
    Run(s, Utf8, [](std::string_view t) { return encoding::Utf8ToCp932(t); });
}

#define PROFILES ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ClassifyText) PROFILES;
BENCHMARK(BM_GuessShiftJisOrEuc) PROFILES;
BENCHMARK(BM_JisToShiftJis) PROFILES;
BENCHMARK(BM_EucToShiftJis) PROFILES;
BENCHMARK(BM_ExtendedJisToShiftJis) PROFILES;
BENCHMARK(BM_ExtendedEucToShiftJis) PROFILES;
BENCHMARK(BM_ShiftJisToJis) PROFILES;
BENCHMARK(BM_ShiftJisToEuc) PROFILES;
BENCHMARK(BM_NormalizeOldJisEscapes) PROFILES;
BENCHMARK(BM_AddMissingEscapes) PROFILES;
BENCHMARK(BM_ShiftJisPairToJis);
BENCHMARK(BM_JisPairToShiftJis);
BENCHMARK(BM_IsUtf8) PROFILES;
BENCHMARK(BM_Cp932ToUtf8) PROFILES;
BENCHMARK(BM_Cp932ToUtf8Pieces) PROFILES;
BENCHMARK(BM_JisToUtf8Pieces) PROFILES;
BENCHMARK(BM_EucToUtf8Pieces) PROFILES;
BENCHMARK(BM_Cp932ToUtf16) PROFILES;
BENCHMARK(BM_Utf8ToCp932) PROFILES;

}  // namespace
}  // namespace mojikoro::bench

BENCHMARK_MAIN();
