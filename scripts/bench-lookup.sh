#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# mojiconv lookup against look(1) and grep -F, whole processes, one run per file with every
# tool in it:
#   - a generated 500 MB sorted dictionary (sorted method) and a 200 KB one (linear method);
#   - SKK-JISYO.L (skkdic) sorted in byte order, a Japanese phrase (sorted method);
#   - EDICT (edict, 19 MB) with the threshold raised so it is read through (linear method),
#     a Japanese word with hits and a word that is nowhere.
# Then the in-process time of one lookup (Google Benchmark). LOOKUP_BENCH_BASELINE may name
# another mojiconv (an older build) to time beside this one. Generated files live in /tmp
# and are removed afterwards.
set -euo pipefail
build=${1:?build dir}
mojiconv="$build/cli/mojiconv"
bench="$build/bench/lookup_bench"
big_bytes=${LOOKUP_BENCH_BIG_BYTES:-500000000}
small_bytes=${LOOKUP_BENCH_SMALL_BYTES:-200000}
runs=${LOOKUP_BENCH_RUNS:-200}
baseline=${LOOKUP_BENCH_BASELINE:-}
export LC_ALL=C

work=$(mktemp -d /tmp/mojikoro-bench-lookup.XXXXXX)
trap 'rm -rf "$work"' EXIT

# time_row NAME COMMAND [--- COMMAND]...: shuffled rounds of whole processes (proc_bench, which
# takes the EUC-JP keys that hyperfine refuses); medians, each as a multiple of the first.
time_row() {
    local name=$1; shift
    echo "== $name"
    "$build/bench/proc_bench" "$runs" 5 "$@"
}
# "--- BASELINE ARGS..." for the same mojiconv command with the baseline binary, if one is given.
baseline_of() {
    [ -n "$baseline" ] || return 0
    printf '%s\0' --- "$baseline" "${@:2}"
}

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
    cmd=("$mojiconv" lookup --dict "$file" "$k")
    mapfile -d '' -t extra < <(baseline_of "${cmd[@]}")
    time_row "$which file (default threshold 200 KB: $([ "$which" = big ] && echo sorted || echo linear) method)" \
        "${cmd[@]}" "${extra[@]}" --- look "$k" "$file" --- grep -F "$k" "$file"
done

skk="$work/SKK-JISYO.L"
edict=/usr/share/edict/edict
sort /usr/share/skk/SKK-JISYO.L > "$skk"
euc() { printf '%s' "$1" | iconv -f UTF-8 -t EUC-JP; }
phrase=にほんご
cmd=("$mojiconv" lookup --dict "$skk:EUC" "$phrase")
mapfile -d '' -t extra < <(baseline_of "${cmd[@]}")
time_row "SKK-JISYO.L sorted ($(stat -c %s "$skk") bytes), '$phrase' (sorted method)" \
    "${cmd[@]}" "${extra[@]}" --- look "$(euc "$phrase")" "$skk"
for word in 日本語 xyzzy; do
    cmd=("$mojiconv" lookup --threshold 100000 --dict "$edict:EUC" "$word")
    mapfile -d '' -t extra < <(baseline_of "${cmd[@]}")
    time_row "EDICT ($(stat -c %s "$edict") bytes) read through, '$word' (linear method)" \
        "${cmd[@]}" "${extra[@]}" --- grep -F "$(euc "$word")" "$edict"
done

echo "== in process (one SearchDictionary, separator cached)"
MOJIKORO_BENCH_BIG_DICT=$big MOJIKORO_BENCH_SMALL_DICT=$small \
    "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.5 2>/dev/null | grep -E '_median|Benchmark'
