// SPDX-License-Identifier: GPL-3.0-or-later
// Mail headers of clipboard size: a block of folded Subject lines in ISO-2022-JP and UTF-8
// words decoded for the window and for the terminal, a text without words (what most
// arrivals are), and a long Japanese subject encoded in each charset.
#include <benchmark/benchmark.h>

#include <string>

#include "mime/header.h"

namespace {

using namespace mojikoro::mime;

// 会議のお知らせ in ISO-2022-JP and 日本語 in UTF-8, folded, about 5 KB in all.
std::string HeaderBlock() {
    std::string text;
    while (text.size() < 5000) {
        text +=
            "Subject: Re: =?ISO-2022-JP?B?GyRCMnE1RCROJCpDTiRpJDsbKEI=?=\r\n"
            " =?UTF-8?B?5pel5pys6Kqe?= [ml:1234]\r\n";
    }
    return text;
}

void Decode(benchmark::State& state, const std::string& text, TextForm form, bool decodes) {
    if (DecodeHeader(text, form).decodedAny != decodes) {
        state.SkipWithError("unexpected result");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(DecodeHeader(text, form));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(Decode, HeaderBlockToShiftJis, HeaderBlock(), TextForm::ShiftJis, true);
BENCHMARK_CAPTURE(Decode, HeaderBlockToUtf8, HeaderBlock(), TextForm::Utf8, true);
BENCHMARK_CAPTURE(Decode, TextWithoutWords, std::string(5000, 'a'), TextForm::ShiftJis, false);

void Encode(benchmark::State& state, WordCharset charset) {
    std::string value = "Re: ";
    while (value.size() < 600) value += "来週の打ち合わせの議事録を送ります ";
    if (!EncodeHeader(value, charset, 9).error.empty()) {
        state.SkipWithError("refused");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(EncodeHeader(value, charset, 9));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * value.size()));
}

BENCHMARK_CAPTURE(Encode, Iso2022Jp, WordCharset::Iso2022Jp);
BENCHMARK_CAPTURE(Encode, Utf8, WordCharset::Utf8);

}  // namespace

BENCHMARK_MAIN();
