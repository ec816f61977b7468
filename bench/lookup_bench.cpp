// SPDX-License-Identifier: GPL-3.0-or-later
// The in-process time of one dictionary lookup: the sorted method on a large file and the
// linear method on a small one, with the separator already cached as after the first
// lookup of a session.
//
//   lookup_bench --generate FILE BYTES   writes a sorted dictionary of about BYTES bytes
//   lookup_bench [benchmark flags]       runs the benchmarks on the files named by
//                                        MOJIKORO_BENCH_BIG_DICT, MOJIKORO_BENCH_MID_DICT and
//                                        MOJIKORO_BENCH_SMALL_DICT
//                                        (generated in /tmp when unset)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/lookup_engine.h"

namespace {

using mojikoro::lookup::LookupState;

// Entry i of the generated dictionaries: the key "w" + nine digits, then a gloss.
std::string Key(std::int64_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "w%09lld", static_cast<long long>(i));
    return buf;
}

std::int64_t Generate(const std::string& path, std::int64_t bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string block = " Mojikoro benchmark dictionary (sorted)\n";
    std::int64_t written = 0;
    std::int64_t i = 0;
    while (written + static_cast<std::int64_t>(block.size()) < bytes) {
        block += Key(i);
        block += " /gloss of entry ";
        block += std::to_string(i);
        block += "/(n) some more words/\n";
        ++i;
        if (block.size() > (1 << 20)) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            written += static_cast<std::int64_t>(block.size());
            block.clear();
        }
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    return i;  // number of entries
}

std::int64_t EntriesIn(const std::string& path) {
    // The entries are numbered in order; the last key tells how many there are.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::int64_t size = in.tellg();
    const std::int64_t back = std::min<std::int64_t>(size, 200);
    std::string tail(static_cast<std::size_t>(back), '\0');
    in.seekg(size - back);
    in.read(tail.data(), back);
    const auto w = tail.rfind("\nw");
    return w == std::string::npos ? 1 : std::atoll(tail.c_str() + w + 2) + 1;
}

std::string DictPath(const char* env, const char* fallback, std::int64_t bytes) {
    if (const char* path = std::getenv(env)) return path;
    // Generated here: removed again when the program ends.
    struct Scratch {
        std::vector<std::string> paths;
        ~Scratch() {
            for (const auto& p : paths) std::remove(p.c_str());
        }
    };
    static Scratch scratch;
    Generate(fallback, bytes);
    scratch.paths.push_back(fallback);
    return fallback;
}

void LookupIn(benchmark::State& bench, const std::string& path, std::int32_t thresholdKb) {
    LookupState state;
    state.DictThreshold = thresholdKb;
    // The separator cached, as after the first lookup of a session.
    state.Slot(1) = mojikoro::lookup::DictSlot{path, "", "", std::string(1, '\n')};
    const std::int64_t entries = EntriesIn(path);
    // Keys spread over the whole file, so probes do not always touch the same pages.
    std::vector<std::string> keys;
    std::uint64_t x = 88172645463325252ULL;
    for (int k = 0; k < 1024; ++k) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        keys.push_back(Key(static_cast<std::int64_t>(x % static_cast<std::uint64_t>(entries))));
    }
    std::size_t k = 0;
    std::string out;
    for (auto _ : bench) {
        state.HitCount = 0;
        out.clear();
        mojikoro::lookup::SearchDictionary(state, keys[k++ % keys.size()], 1, out);
        benchmark::DoNotOptimize(out.data());
        if (state.HitCount != 1) {
            bench.SkipWithError("a generated key was not found");
            break;
        }
    }
    bench.counters["file_MB"] =
        static_cast<double>(std::ifstream(path, std::ios::ate | std::ios::binary).tellg()) / 1e6;
}

void BM_SortedLookup(benchmark::State& bench) {
    static const std::string path =
        DictPath("MOJIKORO_BENCH_BIG_DICT", "/tmp/mojikoro-bench-big.txt", 64LL << 20);
    LookupIn(bench, path, 200);
}
BENCHMARK(BM_SortedLookup)->Unit(benchmark::kMicrosecond);

void BM_LinearLookup(benchmark::State& bench) {
    static const std::string path =
        DictPath("MOJIKORO_BENCH_SMALL_DICT", "/tmp/mojikoro-bench-small.txt", 200'000);
    LookupIn(bench, path, 200);
}
BENCHMARK(BM_LinearLookup)->Unit(benchmark::kMicrosecond);

// The linear method over 20 MB (the threshold raised above the file), as grep -F reads it.
void BM_LinearLookup20MB(benchmark::State& bench) {
    static const std::string path =
        DictPath("MOJIKORO_BENCH_MID_DICT", "/tmp/mojikoro-bench-mid.txt", 20'000'000);
    LookupIn(bench, path, 1'000'000);
}
BENCHMARK(BM_LinearLookup20MB)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--generate") {
        const std::int64_t entries = Generate(argv[2], std::atoll(argv[3]));
        std::printf("%lld\n", static_cast<long long>(entries));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
