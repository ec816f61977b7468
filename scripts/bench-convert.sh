#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times mojiconv against nkf, iconv and uconv on the same conversions of Japanese texts,
# file in, /dev/null out, and prints the median times and the ratios as Markdown tables:
#   - three profiles of MEGABYTES each: mostly-ascii and kanji-dense (bench_textgen) and
#     real (the system's EDICT, SKK-JISYO.L and Japanese manual pages, repeated);
#     each once with LF line ends and once with CR LF (as texts from Windows have them);
#     mojiconv also on one core (taskset), beside its run on all;
#   - a mostly-ascii text of BIG_MEGABYTES (default 1024), mojiconv on its cores against the
#     floor of reading the file (cat).
# PAUSE_SECONDS=3 sleeps that long before every timed run, as a user runs a command now and
# then: caches, page pools and clocks as they are after a pause, not after a loop.
#   scripts/bench-convert.sh BUILD_DIR [MEGABYTES] [RUNS] [BIG_MEGABYTES]
set -euo pipefail
build=${1:?build dir}
megabytes=${2:-50}
runs=${3:-5}
big_megabytes=${4:-1024}
pause=${PAUSE_SECONDS:-0}
# The first CPU this script may run on, for the one-core runs.
one_cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
mojiconv="$build/cli/mojiconv"
textgen="$build/bench/bench_textgen"
for tool in "$mojiconv" "$textgen"; do
  [ -x "$tool" ] || { echo "bench-convert: $tool is not built" >&2; exit 1; }
done
for tool in nkf iconv uconv taskset; do
  command -v "$tool" >/dev/null || { echo "bench-convert: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Median wall time in milliseconds of RUNS runs of: "$@" < $input > /dev/null
median_ms() {
  local input=$1; shift
  local times=() start end
  "$@" < "$input" > /dev/null 2>&1 || true  # warm-up: page cache
  for ((i = 0; i < runs; i++)); do
    [ "$pause" = 0 ] || sleep "$pause"
    start=$(date +%s%N)
    "$@" < "$input" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" '{a[NR]=$1} END {printf "%.1f", a[int((n+1)/2)]/1000}'
}

# name | input form | mojiconv args | nkf args | iconv args | uconv args ("-": no peer form).
# The peers skip what they cannot convert (-c), as mojiconv goes on: real text holds some.
conversions=(
  "sjis -> euc|sjis|sjis2euc|-S -e -x|-c -f SHIFT_JIS -t EUC-JP|-c -f SHIFT_JIS -t EUC-JP"
  "euc -> sjis|euc|euc2sjis|-E -s -x|-c -f EUC-JP -t SHIFT_JIS|-c -f EUC-JP -t SHIFT_JIS"
  "sjis -> jis|sjis|sjis2jis|-S -j -x|-c -f SHIFT_JIS -t ISO-2022-JP|-c -f SHIFT_JIS -t ISO-2022-JP"
  "jis -> sjis|jis|jis2sjis|-J -s -x|-c -f ISO-2022-JP -t SHIFT_JIS|-c -f ISO-2022-JP -t SHIFT_JIS"
  "old jis -> new jis (fix-old-jis)|oldjis|fix-old-jis|-J -j -x|-|-"
  "stripped jis (add-escapes)|stripped|add-escapes|-|-|-"
  "jis -> utf8 (decode)|jis|decode|-J -w -x|-c -f ISO-2022-JP -t UTF-8|-c -f ISO-2022-JP -t UTF-8"
  "old jis -> utf8 (decode)|oldjis|decode|-J -w -x|-c -f ISO-2022-JP -t UTF-8|-c -f ISO-2022-JP -t UTF-8"
  "euc -> utf8 (decode)|euc|decode|-E -w -x|-c -f EUC-JP -t UTF-8|-c -f EUC-JP -t UTF-8"
  "sjis -> utf8 (decode)|sjis|decode|-S -w -x|-c -f CP932 -t UTF-8|-c -f windows-31j -t UTF-8"
  "utf8 -> jis (encode)|utf8|encode --jis|-W -j -x|-c -f UTF-8 -t ISO-2022-JP|-c -f UTF-8 -t ISO-2022-JP"
  "utf8 -> euc (encode)|utf8|encode --euc|-W -e -x|-c -f UTF-8 -t EUC-JP|-c -f UTF-8 -t EUC-JP"
)

# The other forms of $1.sjis, made by mojiconv.
make_forms() {
  local base=$1
  "$mojiconv" sjis2euc "$base.sjis" > "$base.euc"
  "$mojiconv" sjis2jis "$base.sjis" > "$base.jis"
  sed 's/\x1B\$B/\x1B$@/g' "$base.jis" > "$base.oldjis"
  tr -d '\033' < "$base.jis" > "$base.stripped"
  "$mojiconv" decode "$base.sjis" > "$base.utf8" 2>/dev/null
}

# Real text: EUC dictionaries and UTF-8 manual pages as Shift_JIS, repeated to the size.
make_real() {
  local out=$1 bytes=$(( megabytes << 20 )) part="$work/real-part.sjis"
  : > "$part"
  for dict in /usr/share/edict/edict /usr/share/skk/SKK-JISYO.L; do
    [ -r "$dict" ] && "$mojiconv" euc2sjis "$dict" >> "$part"
  done
  if [ -d /usr/share/man/ja ]; then
    find /usr/share/man/ja -name '*.gz' -print0 | xargs -0 -r zcat |
      iconv -c -f UTF-8 -t CP932 >> "$part" 2>/dev/null || true
  fi
  [ -s "$part" ] || return 1
  : > "$out"
  while [ "$(stat -c %s "$out")" -lt "$bytes" ]; do cat "$part" >> "$out"; done
  head -c "$bytes" "$out" > "$out.cut" && mv "$out.cut" "$out"
}

echo "Input: ${megabytes} MB per profile, median of ${runs} runs, file in, /dev/null out;" \
  "$([ "$pause" = 0 ] && echo "runs back to back" || echo "a pause of ${pause} s before each run")."
echo "$(nproc) CPUs; $(nkf --version 2>&1 | head -n 1); iconv $(iconv --version | head -n 1 | awk '{print $NF}');" \
  "$(uconv --version 2>&1 | head -n 1); load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| profile | conversion | input MB | mojiconv ms | mojiconv MB/s | one core ms | nkf ms | iconv ms | uconv ms | nkf / mojiconv | iconv / mojiconv | uconv / mojiconv |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
peer_ms() {  # tool args input: the median, or "-" when the tool has no such form
  local tool=$1 args=$2 input=$3
  if [ "$args" = "-" ]; then echo "-"; return; fi
  # shellcheck disable=SC2086  # the argument lists are meant to split
  median_ms "$input" "$tool" $args
}
ratio() { awk -v p="$1" -v o="$2" 'BEGIN { if (p == "-") print "-"; else printf "%.1fx", p / o }'; }
for row_profile in mostly-ascii kanji-dense real "mostly-ascii CR LF" "kanji-dense CR LF" "real CR LF"; do
  profile=${row_profile% CR LF}
  base="$work/$profile"
  if [ "$profile" = real ]; then
    make_real "$base.sjis" || { echo "bench-convert: no real text found" >&2; continue; }
  else
    "$textgen" "$profile" "$megabytes" > "$base.sjis"
  fi
  if [ "$row_profile" != "$profile" ]; then
    LC_ALL=C sed 's/$/\r/' "$base.sjis" > "$base.crlf" && mv "$base.crlf" "$base.sjis"
  fi
  make_forms "$base"
  for row in "${conversions[@]}"; do
    IFS='|' read -r name form ours nkfArgs iconvArgs uconvArgs <<< "$row"
    input="$base.$form"
    bytes=$(stat -c %s "$input")
    # shellcheck disable=SC2086
    t_ours=$(median_ms "$input" "$mojiconv" $ours)
    # shellcheck disable=SC2086
    t_one=$(median_ms "$input" taskset -c "$one_cpu" "$mojiconv" $ours)
    t_nkf=$(peer_ms nkf "$nkfArgs" "$input")
    t_iconv=$(peer_ms iconv "$iconvArgs" "$input")
    t_uconv=$(peer_ms uconv "$uconvArgs" "$input")
    printf '| %s | %s | %.1f | %s | %.0f | %s | %s | %s | %s | %s | %s | %s |\n' "$row_profile" "$name" \
      "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$t_ours" \
      "$(awk -v b="$bytes" -v o="$t_ours" 'BEGIN { print b / 1e6 / (o / 1000) }')" "$t_one" \
      "$t_nkf" "$t_iconv" "$t_uconv" "$(ratio "$t_nkf" "$t_ours")" \
      "$(ratio "$t_iconv" "$t_ours")" "$(ratio "$t_uconv" "$t_ours")"
  done
  rm -f "$base".*
done

echo
echo "Input: mostly-ascii, ${big_megabytes} MB, median of ${runs} runs; mojiconv on its cores"
echo "(files from 16 MB), against reading the file (cat to /dev/null)."
echo
echo "| conversion | input MB | mojiconv ms | mojiconv MB/s | cat ms | mojiconv / cat |"
echo "|---|---:|---:|---:|---:|---:|"
base="$work/big"
"$textgen" mostly-ascii "$big_megabytes" > "$base.sjis"
make_forms "$base"
for row in "${conversions[@]}"; do
  IFS='|' read -r name form ours _ <<< "$row"
  input="$base.$form"
  bytes=$(stat -c %s "$input")
  # shellcheck disable=SC2086
  t_ours=$(median_ms "$input" "$mojiconv" $ours "$input")
  t_cat=$(median_ms "$input" cat "$input")
  awk -v n="$name" -v b="$bytes" -v o="$t_ours" -v c="$t_cat" \
    'BEGIN { printf "| %s | %.0f | %.1f | %.0f | %.1f | %.1fx |\n", n, b / 1e6, o, b / 1e6 / (o / 1000), c, o / c }'
done
