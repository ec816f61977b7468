#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# mojiconv reading a pipe, against iconv, nkf and uconv on the same pipe and `cat | cat` as the
# pipe's floor: `cat FILE | TOOL ARGS > /dev/null` on generated texts (mostly ASCII and
# kanji-dense), the tools taking turns in every round, medians of RUNS rounds. Then the peak
# resident memory of each mojiconv command on a pipe of 200 MB, and whole processes on 1 KB
# files (bench/proc_bench: the tools of a row take turns in shuffled rounds). Markdown tables
# on standard output.
#   scripts/bench-pipe.sh BUILD_DIR [MEGABYTES] [RUNS]
set -euo pipefail
build=${1:?build dir}
megabytes=${2:-50}
runs=${3:-3}
rss_megabytes=${PIPE_BENCH_RSS_MEGABYTES:-200}
mojiconv="$build/cli/mojiconv"
textgen="$build/bench/bench_textgen"
proc_bench="$build/bench/proc_bench"
for tool in "$mojiconv" "$textgen" "$proc_bench"; do
  [ -x "$tool" ] || { echo "bench-pipe: $tool is not built" >&2; exit 1; }
done
for tool in nkf iconv uconv /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench-pipe: $tool is not installed" >&2; exit 1; }
done
export LC_ALL=C

work=$(mktemp -d /tmp/mojikoro-bench-pipe.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Wall time in microseconds of: cat INPUT | "$@" > /dev/null; "failed" if the tool failed.
pipe_us() {
  local input=$1; shift
  local start end
  start=$(date +%s%N)
  # shellcheck disable=SC2002  # the tool must read a pipe, not the file
  if ! cat "$input" | "$@" > /dev/null 2>&1; then echo failed; return; fi
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}

median_ms() {
  printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {printf "%.1f", a[int((NR + 1) / 2)] / 1000}'
}

# name | input form | mojiconv args | iconv args | nkf args | uconv args ("-": no peer)
conversions=(
  "sjis -> euc|sjis|sjis2euc|-f SHIFT_JIS -t EUC-JP|-S -e -x|-f shift_jis -t euc-jp"
  "euc -> sjis|euc|euc2sjis|-f EUC-JP -t SHIFT_JIS|-E -s -x|-f euc-jp -t shift_jis"
  "sjis -> jis|sjis|sjis2jis|-f SHIFT_JIS -t ISO-2022-JP|-S -j -x|-f shift_jis -t iso-2022-jp"
  "jis -> sjis|jis|jis2sjis|-f ISO-2022-JP -t SHIFT_JIS|-J -s -x|-f iso-2022-jp -t shift_jis"
  "fix-old-jis|jis|fix-old-jis|-|-|-"
  "add-escapes|jis|add-escapes|-|-|-"
  "classify|sjis|classify|-|--guess|-"
  "jis -> utf8 (decode)|jis|decode|-f ISO-2022-JP -t UTF-8|-J -w -x|-f iso-2022-jp -t utf-8"
  "sjis -> utf8 (decode)|sjis|decode|-f CP932 -t UTF-8|-S -w -x|-f shift_jis -t utf-8"
  "euc -> utf8 (decode)|euc|decode|-f EUC-JP -t UTF-8|-E -w -x|-f euc-jp -t utf-8"
  "old jis -> utf8 (decode)|oldjis|decode|-f ISO-2022-JP -t UTF-8|-J -w -x|-f iso-2022-jp -t utf-8"
  "decode --add-escapes|jis|decode --add-escapes|-f ISO-2022-JP -t UTF-8|-J -w -x|-f iso-2022-jp -t utf-8"
  "utf8 -> jis (encode)|utf8|encode --jis|-f UTF-8 -t ISO-2022-JP|-W -j -x|-f utf-8 -t iso-2022-jp"
  "utf8 -> euc (encode)|utf8|encode --euc|-f UTF-8 -t EUC-JP|-W -e -x|-f utf-8 -t euc-jp"
)

make_forms() {  # PROFILE MEGABYTES PREFIX [crlf]
  "$textgen" "$1" "$2" > "$3.sjis"
  if [ "${4:-}" = crlf ]; then
    LC_ALL=C sed 's/$/\r/' "$3.sjis" > "$3.crlf" && mv "$3.crlf" "$3.sjis"
  fi
  "$mojiconv" sjis2euc "$3.sjis" > "$3.euc"
  "$mojiconv" sjis2jis "$3.sjis" > "$3.jis"
  # shellcheck disable=SC2016  # the kanji-in of the old JIS, ESC $ @
  LC_ALL=C sed 's/\x1b\$B/\x1b$@/g' "$3.jis" > "$3.oldjis"
  "$mojiconv" decode "$3.sjis" > "$3.utf8" 2>/dev/null
}

echo "## From a pipe"
echo
echo "Input: ${megabytes} MB per profile; median of ${runs} rounds, the tools taking turns in each;"
echo "$(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg); $(nkf --version 2>&1 | head -n 1 | sed 's/ *$//');"
echo "iconv $(iconv --version | head -n 1 | awk '{print $NF}'); uconv $(uconv --version 2>&1 | awk '{print $2}' | head -n 1)."
echo
echo "| profile | conversion | MB | floor ms | mojiconv ms | MB/s | iconv ms | nkf ms | uconv ms | mojiconv / floor | iconv / mojiconv |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
# Each profile once with LF line ends and once with CR LF, as texts from Windows have them.
for profile in mostly-ascii kanji-dense "mostly-ascii CR LF" "kanji-dense CR LF"; do
  make_forms "${profile% CR LF}" "$megabytes" "$work/$profile" \
    "$([ "$profile" = "${profile% CR LF}" ] || echo crlf)"
  for row in "${conversions[@]}"; do
    IFS='|' read -r name form ours iconvArgs nkfArgs uconvArgs <<< "$row"
    input="$work/$profile.$form"
    bytes=$(stat -c %s "$input")
    floor=() mine=() ic=() nk=() uc=()
    cat "$input" > /dev/null  # page cache
    for ((i = 0; i < runs; i++)); do
      floor+=("$(pipe_us "$input" cat)")
      # shellcheck disable=SC2086  # the argument lists are meant to split
      mine+=("$(pipe_us "$input" "$mojiconv" $ours)")
      # shellcheck disable=SC2086
      [ "$iconvArgs" = - ] || ic+=("$(pipe_us "$input" iconv $iconvArgs)")
      # shellcheck disable=SC2086
      [ "$nkfArgs" = - ] || nk+=("$(pipe_us "$input" nkf $nkfArgs)")
      # shellcheck disable=SC2086
      [ "$uconvArgs" = - ] || uc+=("$(pipe_us "$input" uconv $uconvArgs)")
    done
    f=$(median_ms "${floor[@]}")
    o=$(median_ms "${mine[@]}")
    i_ms=$([ ${#ic[@]} -gt 0 ] && median_ms "${ic[@]}" || echo -)
    n_ms=$([ ${#nk[@]} -gt 0 ] && median_ms "${nk[@]}" || echo -)
    u_ms=$([ ${#uc[@]} -gt 0 ] && median_ms "${uc[@]}" || echo -)
    awk -v p="$profile" -v n="$name" -v b="$bytes" -v f="$f" -v o="$o" -v i="$i_ms" -v k="$n_ms" -v u="$u_ms" \
      'BEGIN { ratio = (i == "-") ? "-" : sprintf("%.1fx", i / o);
               printf "| %s | %s | %.1f | %.1f | %.1f | %.0f | %s | %s | %s | %.2f | %s |\n",
                      p, n, b / 1e6, f, o, b / 1e6 / (o / 1000), i, k, u, o / f, ratio }'
  done
done

echo
echo "## Peak resident memory, ${rss_megabytes} MB through a pipe"
echo
echo "| profile | command | input MB | mojiconv peak RSS MB | nkf peak RSS MB | iconv peak RSS MB |"
echo "|---|---|---:|---:|---:|---:|"
rss_mb() {  # INPUT TOOL ARGS...: peak RSS in MB of the tool reading INPUT from a pipe
  local input=$1; shift
  # shellcheck disable=SC2002  # the tool must read a pipe, not the file
  cat "$input" | /usr/bin/time -f %M -o "$work/rss" "$@" > /dev/null 2>/dev/null || true
  awk '{printf "%.1f", $1 / 1024}' "$work/rss"
}
for ends in LF "CR LF"; do
  make_forms kanji-dense "$rss_megabytes" "$work/big" "$([ "$ends" = LF ] || echo crlf)"
  for row in "${conversions[@]}"; do
    IFS='|' read -r name form ours iconvArgs nkfArgs _ <<< "$row"
    input="$work/big.$form"
    # shellcheck disable=SC2086
    r_ours=$(rss_mb "$input" "$mojiconv" $ours)
    r_nkf=- r_iconv=-
    # shellcheck disable=SC2086
    [ "$nkfArgs" = - ] || r_nkf=$(rss_mb "$input" nkf $nkfArgs)
    # shellcheck disable=SC2086
    [ "$iconvArgs" = - ] || r_iconv=$(rss_mb "$input" iconv $iconvArgs)
    printf '| kanji-dense %s | %s | %.1f | %s | %s | %s |\n' "$ends" "$name" \
      "$(awk -v b="$(stat -c %s "$input")" 'BEGIN {print b / 1e6}')" "$r_ours" "$r_nkf" "$r_iconv"
  done
  rm -f "$work"/big.*
done

echo
echo "## 1 KB per process"
echo
"$textgen" mostly-ascii 1 > "$work/generated.sjis"
head -c 1024 "$work/generated.sjis" > "$work/small.sjis"
"$mojiconv" sjis2jis "$work/small.sjis" > "$work/small.jis"
"$mojiconv" sjis2euc "$work/small.sjis" > "$work/small.euc"
"$mojiconv" decode "$work/small.sjis" > "$work/small.utf8" 2>/dev/null
small() { echo "$work/small.$1"; }
# label | mojiconv command | nkf command | iconv command | uconv command
per_process=(
  "decode (sjis -> utf8)|$mojiconv decode $(small sjis)|nkf -S -w -x $(small sjis)|iconv -f CP932 -t UTF-8 $(small sjis)|uconv -f shift_jis -t utf-8 $(small sjis)"
  "decode (jis -> utf8)|$mojiconv decode $(small jis)|nkf -J -w -x $(small jis)|iconv -f ISO-2022-JP -t UTF-8 $(small jis)|uconv -f iso-2022-jp -t utf-8 $(small jis)"
  "encode --jis (utf8 -> jis)|$mojiconv encode --jis $(small utf8)|nkf -W -j -x $(small utf8)|iconv -f UTF-8 -t ISO-2022-JP $(small utf8)|uconv -f utf-8 -t iso-2022-jp $(small utf8)"
  "decode (euc -> utf8)|$mojiconv decode $(small euc)|nkf -E -w -x $(small euc)|iconv -f EUC-JP -t UTF-8 $(small euc)|uconv -f euc-jp -t utf-8 $(small euc)"
  "encode --euc (utf8 -> euc)|$mojiconv encode --euc $(small utf8)|nkf -W -e -x $(small utf8)|iconv -f UTF-8 -t EUC-JP $(small utf8)|uconv -f utf-8 -t euc-jp $(small utf8)"
  "sjis2jis|$mojiconv sjis2jis $(small sjis)|nkf -S -j -x $(small sjis)|iconv -f SHIFT_JIS -t ISO-2022-JP $(small sjis)|uconv -f shift_jis -t iso-2022-jp $(small sjis)"
  "jis2sjis|$mojiconv jis2sjis $(small jis)|nkf -J -s -x $(small jis)|iconv -f ISO-2022-JP -t SHIFT_JIS $(small jis)|uconv -f iso-2022-jp -t shift_jis $(small jis)"
  "sjis2euc|$mojiconv sjis2euc $(small sjis)|nkf -S -e -x $(small sjis)|iconv -f SHIFT_JIS -t EUC-JP $(small sjis)|uconv -f shift_jis -t euc-jp $(small sjis)"
  "euc2sjis|$mojiconv euc2sjis $(small euc)|nkf -E -s -x $(small euc)|iconv -f EUC-JP -t SHIFT_JIS $(small euc)|uconv -f euc-jp -t shift_jis $(small euc)"
  "fix-old-jis|$mojiconv fix-old-jis $(small jis)|nkf -J -j -x $(small jis)|-|-"
  "add-escapes|$mojiconv add-escapes $(small jis)|-|-|-"
  "classify|$mojiconv classify $(small sjis)|nkf --guess $(small sjis)|-|-"
)
small_runs=${PIPE_BENCH_SMALL_RUNS:-300}
echo "Whole processes, each row's tools taking turns in ${small_runs} shuffled rounds after 10 warm-up"
echo "rounds (bench/proc_bench), medians of the wall time; cat of the same file as the floor."
echo
echo "| command | mojiconv ms | nkf ms | iconv ms | uconv ms | cat ms | mojiconv / nkf |"
echo "|---|---:|---:|---:|---:|---:|---:|"
for row in "${per_process[@]}"; do
  IFS='|' read -r label ours nkfCmd iconvCmd uconvCmd <<< "$row"
  tools=(mojiconv) args=()
  # shellcheck disable=SC2206  # each command is a list of words without blanks in them
  args+=($ours)
  for peer in "nkf:$nkfCmd" "iconv:$iconvCmd" "uconv:$uconvCmd" "cat:cat $(small sjis)"; do
    [ "${peer#*:}" = - ] && continue
    tools+=("${peer%%:*}")
    # shellcheck disable=SC2206
    args+=(--- ${peer#*:})
  done
  # proc_bench prints one line per command, in the order given: "NAME wall MS ms cpu ...".
  "$proc_bench" "$small_runs" 10 "${args[@]}" | awk -v label="$label" -v names="${tools[*]}" '
    BEGIN { split(names, tool, " ") }
    { t[tool[NR]] = $3 }
    END { printf "| %s | %.2f | %s | %s | %s | %.2f | %s |\n", label, t["mojiconv"],
                 ("nkf" in t) ? sprintf("%.2f", t["nkf"]) : "-",
                 ("iconv" in t) ? sprintf("%.2f", t["iconv"]) : "-",
                 ("uconv" in t) ? sprintf("%.2f", t["uconv"]) : "-", t["cat"],
                 ("nkf" in t) ? sprintf("%.2f", t["mojiconv"] / t["nkf"]) : "-" }'
done
