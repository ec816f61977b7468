#!/usr/bin/env bash
# mojiconv lookup against look(1) and grep -F on a generated 500 MB sorted dictionary and on
# a 200 KB one (whole processes, one hyperfine run per file), then the in-process time of one
# lookup (Google Benchmark). The dictionaries are generated in /tmp and removed afterwards.
set -euo pipefail
build=${1:?build dir}
mojiconv="$build/cli/mojiconv"
bench="$build/bench/lookup_bench"
big_bytes=${LOOKUP_BENCH_BIG_BYTES:-500000000}
small_bytes=${LOOKUP_BENCH_SMALL_BYTES:-200000}
export LC_ALL=C

work=$(mktemp -d /tmp/mojikoro-bench-lookup.XXXXXX)
trap 'rm -rf "$work"' EXIT
big="$work/big.txt"
small="$work/small.txt"
big_entries=$("$bench" --generate "$big" "$big_bytes")
small_entries=$("$bench" --generate "$small" "$small_bytes")
# A key two thirds of the way in: a single hit in each file.
key() { printf 'w%09d' $(( $1 * 2 / 3 )); }
big_key=$(key "$big_entries")
small_key=$(key "$small_entries")
echo "big: $(stat -c %s "$big") bytes, $big_entries entries, key $big_key"
echo "small: $(stat -c %s "$small") bytes, $small_entries entries, key $small_key"

for which in big small; do
    file=${!which}
    k=$([ "$which" = big ] && echo "$big_key" || echo "$small_key")
    echo "== $which file (default threshold 200 KB: $([ "$which" = big ] && echo sorted || echo linear) method)"
    hyperfine -N --warmup 5 --runs "${LOOKUP_BENCH_RUNS:-40}" --export-csv "$work/$which.csv" \
        "$mojiconv lookup --dict $file $k" \
        "look $k $file" \
        "grep -F $k $file" >/dev/null
    # command,mean,stddev,median,...: medians in ms, and each as a multiple of mojiconv's.
    awk -F, 'NR > 1 { split($1, w, " "); name = (w[2] == "lookup") ? "mojiconv lookup" : w[1];
                      if (NR == 2) base = $4;
                      printf "%16s  median %9.3f ms  %7.2f x mojiconv\n", name, $4 * 1000, $4 / base }' \
        "$work/$which.csv"
done

echo "== in process (one SearchDictionary, separator cached)"
MOJIKORO_BENCH_BIG_DICT=$big MOJIKORO_BENCH_SMALL_DICT=$small \
    "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.5 2>/dev/null | grep -E '_median|Benchmark'
