#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `mojiconv decode` and `mojiconv classify` of two builds side by side, in one run, on
# the same files (file in, /dev/null out), and prints the medians and the ratio as Markdown:
#   scripts/bench-decode-compare.sh OLD_BUILD NEW_BUILD [MEGABYTES] [RUNS]
# The texts are bench_textgen's mostly-ascii and kanji-dense Shift_JIS of MEGABYTES each
# (default 50) and their EUC, JIS and UTF-8 forms; each run takes the old and the new build in
# turn, so both see the same machine load.
set -euo pipefail
old=${1:?old build dir}
new=${2:?new build dir}
megabytes=${3:-50}
runs=${4:-7}
for build in "$old" "$new"; do
  [ -x "$build/cli/mojiconv" ] || { echo "bench-decode-compare: $build/cli/mojiconv is not built" >&2; exit 1; }
done
textgen="$new/bench/bench_textgen"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run's wall time in microseconds of: "$@" > /dev/null
run_us() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}
median() { sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'; }

echo "Input: ${megabytes} MB per text, median of ${runs} runs each, the builds taken in turn;"
echo "$(nproc) CPUs; load $(cut -d' ' -f1-3 /proc/loadavg)."
echo
echo "| text | command | old ms | new ms | new / old |"
echo "|---|---|---:|---:|---:|"
for profile in mostly-ascii kanji-dense; do
  base="$work/$profile"
  "$textgen" "$profile" "$megabytes" > "$base.sjis"
  "$new/cli/mojiconv" sjis2euc "$base.sjis" > "$base.euc"
  "$new/cli/mojiconv" sjis2jis "$base.sjis" > "$base.jis"
  "$new/cli/mojiconv" decode "$base.sjis" > "$base.utf8" 2>/dev/null
  for form in sjis euc jis utf8; do
    for command in decode classify; do
      input="$base.$form"
      "$old/cli/mojiconv" "$command" "$input" > /dev/null 2>&1 || true  # warm-up: page cache
      o=() n=()
      for ((i = 0; i < runs; i++)); do
        o+=("$(run_us "$old/cli/mojiconv" "$command" "$input")")
        n+=("$(run_us "$new/cli/mojiconv" "$command" "$input")")
      done
      to=$(printf '%s\n' "${o[@]}" | median)
      tn=$(printf '%s\n' "${n[@]}" | median)
      awk -v p="$profile" -v f="$form" -v c="$command" -v a="$to" -v b="$tn" \
        'BEGIN { printf "| %s %s | %s | %.1f | %.1f | %.2f |\n", p, f, c, a, b, b / a }'
    done
  done
  rm -f "$base".*
done
