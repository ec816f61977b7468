#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The mojibake repair: its exact-repair rate per chain and the clean texts it changed, on a
# corpus of this machine's texts (scripts/repair-corpus.py, bench/repair_corpus.cpp); then the
# peak memory of mojiconv repair on a 50 MB broken file, from the file and a pipe, and its
# speed beside the pipeline a user who knew the chain would run, in one run (hyperfine, medians).
#   scripts/bench-repair.sh BUILD_DIR [MEGABYTES] [RUNS]
set -euo pipefail
build=${1:?build dir}
megabytes=${2:-50}
runs=${3:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
mojiconv="$build/cli/mojiconv"
measure="$build/bench/repair_corpus"
clipboard="$build/bench/bench_repair"
for tool in "$mojiconv" "$measure" "$clipboard" /usr/bin/time; do
  [ -x "$tool" ] || { echo "bench-repair: $tool is not built" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/scripts/repair-corpus.py" "$work/corpus"
echo
"$measure" "$work/corpus"
echo

# The Japanese texts over and over to the size asked, written in Shift_JIS and read as
# Windows-1252 (its five undefined bytes as C1 controls).
python3 - "$work/corpus/japanese" "$megabytes" "$work/broken.txt" <<'PY'
import sys
records = open(sys.argv[1], encoding="utf-8").read().split("\0")
texts = [r.split("\t", 1)[1] for r in records if "\t" in r]
parts, size, target = [], 0, int(sys.argv[2]) * 1000 * 1000
while size < target:
    for t in texts:
        b = t.encode("cp932", errors="ignore")
        parts.append(b + b"\n")
        size += len(b) + 1
        if size >= target:
            break
raw = b"".join(parts)
table = {}
for b in range(0x80, 0xA0):
    try:
        table[b] = bytes([b]).decode("cp1252")
    except UnicodeDecodeError:
        pass
with open(sys.argv[3], "w", encoding="utf-8") as f:
    f.write(raw.decode("latin-1").translate(table))
PY
status=0
"$mojiconv" repair --explain "$work/broken.txt" > "$work/repaired.txt" 2> "$work/explained" || status=$?
echo "mojiconv repair on $(($(stat -c %s "$work/broken.txt") / 1000000)) MB: $(cat "$work/explained") (exit $status)"
# Peak resident memory (time(1)'s), from the file and through a pipe, to the input's size:
# from a file the repair drops the pages it has read, through a pipe it holds the text.
size=$(stat -c %s "$work/broken.txt")
/usr/bin/time -f %M -o "$work/rss-file" "$mojiconv" repair "$work/broken.txt" > /dev/null || true
# shellcheck disable=SC2002  # the repair must read a pipe, not the file
cat "$work/broken.txt" | /usr/bin/time -f %M -o "$work/rss-pipe" "$mojiconv" repair > /dev/null || true
for how in file pipe; do
  awk -v how="$how" -v size="$size" 'END { printf "peak RSS from a %s: %.1f MB, %.2f of the input\n", how, $1 / 1024, $1 * 1024 / size }' "$work/rss-$how"
done
# iconv -c: glibc's WINDOWS-1252 has no C1 controls, so the first iconv drops those
# characters and the second meets broken pairs; -c keeps both going to the end (they exit 1
# for it, hence -i). The pipeline's output is therefore not the right text, only its time.
hyperfine -N -i --warmup 1 --runs "$runs" --export-json "$work/speed.json" \
  -n "mojiconv repair" "$mojiconv repair $work/broken.txt" \
  -n "iconv -t WINDOWS-1252 piped to iconv -f CP932" "bash -c 'iconv -c -f UTF-8 -t WINDOWS-1252 $work/broken.txt | iconv -c -f CP932 -t UTF-8'" \
  > /dev/null
"$(dirname "$0")/hyperfine-table.py" "$work/speed.json" "$(stat -c %s "$work/broken.txt")"
echo
# A clipboard-sized text in process (Google Benchmark, median of 5 repetitions).
"$clipboard" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
  grep -E '_median|^Benchmark'
