// SPDX-License-Identifier: GPL-3.0-or-later
// The repair of a clipboard-sized text (about 5 KB): broken Japanese in the two commonest
// chains and in EUC-JP read as Shift_JIS, and clean texts it must leave alone (Japanese,
// Western with accents, and katakana words typed half-width, each looked up as words).
#include <benchmark/benchmark.h>

#include <string>

#include "repair/repair.h"

namespace {

// "これは本当です。会議資料を送ります。" written in Shift_JIS and UTF-8, read as Windows-1252.
const std::string kSjisAs1252 =
    "\u201A\u00B1\u201A\u00EA\u201A\u00CD\u2013{\u201C\u2013\u201A\u00C5\u201A\u00B7\u0081B"
    "\u2030\u00EF\u2039c\u017D\u2018\u2014\u00BF\u201A\u00F0\u2018\u2014\u201A\u00E8\u201A"
    "\u00DC\u201A\u00B7\u0081B\n";
const std::string kUtf8As1252 =
    "\u00E3\u0081\u201C\u00E3\u201A\u0152\u00E3\u0081\u00AF\u00E6\u0153\u00AC\u00E5\u00BD"
    "\u201C\u00E3\u0081\u00A7\u00E3\u0081\u2122\u00E3\u20AC\u201A\n";
// "詳細 通知 電話" written in EUC-JP, read as Shift_JIS.
const std::string kEucAsShiftJis = "ｾﾜｺﾙ ﾄﾌﾃﾎ ﾅﾅﾏﾃ\n";
const std::string kJapanese = "これは本当です。会議資料を送ります。\n";
const std::string kHalfwidthWords = "ﾀｸｼｰ ｺﾝﾋﾟｭｰﾀｼｽﾃﾑ ﾂｲｽﾄ･ﾍﾟｱ･ｹｰﾌﾞﾙ ｼｰﾄﾌｨｰﾀﾞ\n";
const std::string kWestern = "Le dépôt a été créé à l’instant : « ça marche ».\n";

std::string About5KB(const std::string& line) {
    std::string text;
    while (text.size() < 5000) text += line;
    return text;
}

void Repair(benchmark::State& state, const std::string& line, bool repairs) {
    const std::string text = About5KB(line);
    if (mojikoro::repair::RepairMojibake(text).has_value() != repairs) {
        state.SkipWithError("unexpected result");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(mojikoro::repair::RepairMojibake(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(Repair, ShiftJisReadAsWindows1252, kSjisAs1252, true);
BENCHMARK_CAPTURE(Repair, Utf8ReadAsWindows1252, kUtf8As1252, true);
BENCHMARK_CAPTURE(Repair, EucJpReadAsShiftJis, kEucAsShiftJis, true);
BENCHMARK_CAPTURE(Repair, CleanJapanese, kJapanese, false);
BENCHMARK_CAPTURE(Repair, CleanHalfwidthKatakanaWords, kHalfwidthWords, false);
BENCHMARK_CAPTURE(Repair, CleanFrench, kWestern, false);

}  // namespace

BENCHMARK_MAIN();
