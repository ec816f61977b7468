#!/usr/bin/env bash
# Times mojiconv against nkf and iconv on the same conversions of 50 MB Japanese texts
# (mostly ASCII and kanji-dense), file in, /dev/null out, and prints the median times
# and the ratios as a Markdown table.
#   scripts/bench-convert.sh BUILD_DIR [MEGABYTES] [RUNS]
set -euo pipefail
build=${1:?build dir}
megabytes=${2:-50}
runs=${3:-5}
mojiconv="$build/cli/mojiconv"
textgen="$build/bench/bench_textgen"
for tool in "$mojiconv" "$textgen"; do
  [ -x "$tool" ] || { echo "bench-convert: $tool is not built" >&2; exit 1; }
done
for tool in nkf iconv; do
  command -v "$tool" >/dev/null || { echo "bench-convert: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Median wall time in milliseconds of RUNS runs of: "$@" < $input > /dev/null
median_ms() {
  local input=$1; shift
  local times=() start end
  "$@" < "$input" > /dev/null 2>&1  # warm-up: page cache, tables
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" < "$input" > /dev/null 2>&1
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" '{a[NR]=$1} END {printf "%.1f", a[int((n+1)/2)]/1000}'
}

# name | input form | mojiconv args | nkf args | iconv args
conversions=(
  "sjis -> euc|sjis|sjis2euc|-S -e -x|-f SHIFT_JIS -t EUC-JP"
  "euc -> sjis|euc|euc2sjis|-E -s -x|-f EUC-JP -t SHIFT_JIS"
  "sjis -> jis|sjis|sjis2jis|-S -j -x|-f SHIFT_JIS -t ISO-2022-JP"
  "jis -> sjis|jis|jis2sjis|-J -s -x|-f ISO-2022-JP -t SHIFT_JIS"
  "jis -> utf8 (decode)|jis|decode|-J -w -x|-f ISO-2022-JP -t UTF-8"
  "sjis -> utf8 (decode)|sjis|decode|-S -w -x|-f CP932 -t UTF-8"
  "utf8 -> jis (encode)|utf8|encode --jis|-W -j -x|-f UTF-8 -t ISO-2022-JP"
  "utf8 -> euc (encode)|utf8|encode --euc|-W -e -x|-f UTF-8 -t EUC-JP"
)

echo "Input: ${megabytes} MB per profile, median of ${runs} runs, file in, /dev/null out."
echo "$(nproc) CPUs; $(nkf --version 2>&1 | head -n 1); iconv $(iconv --version | head -n 1 | awk '{print $NF}')"
echo
echo "| profile | conversion | input MB | mojiconv ms | mojiconv MB/s | nkf ms | iconv ms | nkf / mojiconv | iconv / mojiconv |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|"
for profile in mostly-ascii kanji-dense; do
  "$textgen" "$profile" "$megabytes" > "$work/$profile.sjis"
  "$mojiconv" sjis2euc "$work/$profile.sjis" > "$work/$profile.euc"
  "$mojiconv" sjis2jis "$work/$profile.sjis" > "$work/$profile.jis"
  "$mojiconv" decode "$work/$profile.sjis" > "$work/$profile.utf8" 2>/dev/null
  # The peers must read the same texts the same way.
  iconv -f SHIFT_JIS -t EUC-JP < "$work/$profile.sjis" | cmp -s - "$work/$profile.euc" ||
    echo "bench-convert: iconv and mojiconv disagree on $profile sjis -> euc" >&2
  for row in "${conversions[@]}"; do
    IFS='|' read -r name form ours nkfArgs iconvArgs <<< "$row"
    input="$work/$profile.$form"
    bytes=$(stat -c %s "$input")
    # shellcheck disable=SC2086  # the argument lists are meant to split
    t_ours=$(median_ms "$input" "$mojiconv" $ours)
    # shellcheck disable=SC2086
    t_nkf=$(median_ms "$input" nkf $nkfArgs)
    # shellcheck disable=SC2086
    t_iconv=$(median_ms "$input" iconv $iconvArgs)
    awk -v p="$profile" -v n="$name" -v b="$bytes" -v o="$t_ours" -v k="$t_nkf" -v i="$t_iconv" \
      'BEGIN { printf "| %s | %s | %.1f | %.1f | %.0f | %.1f | %.1f | %.1fx | %.1fx |\n",
               p, n, b / 1e6, o, b / 1e6 / (o / 1000), k, i, k / o, i / o }'
  done
done
