#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# mojiconv on many files against nkf, the tools taking turns in every round, medians of RUNS
# rounds: `guess` against `nkf --guess` on every manpages-ja page in Shift_JIS, and
# `decode --in-place` against `nkf -w --overwrite` on the same pages (copies made afresh
# before each run, outside the time), beside `decode` of each page to standard output as the
# floor of converting without a rewrite. A Markdown table on standard output.
#   scripts/bench-files.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build dir}
runs=${2:-5}
mojiconv="$build/cli/mojiconv"
[ -x "$mojiconv" ] || { echo "bench-files: $mojiconv is not built" >&2; exit 1; }
command -v nkf >/dev/null || { echo "bench-files: nkf is not installed" >&2; exit 1; }
[ -d /usr/share/man/ja ] || { echo "bench-files: manpages-ja is not installed" >&2; exit 1; }
export LC_ALL=C

work=$(mktemp -d /tmp/mojikoro-bench-files.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pages"
python3 - "$work/pages" <<'PY'
import gzip, os, sys
out = sys.argv[1]
for root, _, files in os.walk("/usr/share/man/ja"):
    for name in files:
        path = os.path.join(root, name)
        opener = gzip.open if name.endswith(".gz") else open
        with opener(path, "rb") as f:
            text = f.read().decode("utf-8", "replace")
        with open(os.path.join(out, os.path.basename(root) + "." + name + ".txt"), "wb") as f:
            f.write(text.encode("cp932", "replace"))
PY
count=$(find "$work/pages" -type f | wc -l)
bytes=$(cat "$work/pages"/* | wc -c)

# Wall time in microseconds of "$@" with its output thrown away; "failed" if it failed.
run_us() {
  local start end
  start=$(date +%s%N)
  if ! "$@" > /dev/null 2>&1; then echo failed; return; fi
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}

fresh_copies() {
  rm -rf "$work/copies"
  cp -r "$work/pages" "$work/copies"
}

decode_each() {
  local page
  for page in "$work/copies"/*; do "$mojiconv" decode --quiet "$page" > /dev/null || return 1; done
}

declare -A times
names=("mojiconv guess" "nkf --guess" "mojiconv decode --in-place" "nkf -w --overwrite"
       "mojiconv decode, one run per page")
for _ in $(seq "$runs"); do
  fresh_copies
  times["mojiconv guess"]+="$(run_us "$mojiconv" guess "$work/copies"/*) "
  times["nkf --guess"]+="$(run_us nkf --guess "$work/copies"/*) "
  times["mojiconv decode, one run per page"]+="$(run_us decode_each) "
  times["mojiconv decode --in-place"]+="$(run_us "$mojiconv" decode --in-place --quiet "$work/copies"/*) "
  fresh_copies
  times["nkf -w --overwrite"]+="$(run_us nkf -w --overwrite "$work/copies"/*) "
done

median_ms() {
  printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {printf "%.1f", a[int((NR + 1) / 2)] / 1000}'
}

echo "$count manpages-ja pages in Shift_JIS, $bytes bytes; medians of $runs rounds"
echo
echo "| command | median ms | ratio to the mojiconv row above |"
echo "|---|---:|---:|"
base=""
for name in "${names[@]}"; do
  # shellcheck disable=SC2086  # the times are words
  median=$(median_ms ${times[$name]})
  if [[ $name == mojiconv* && $name != *"one run"* ]]; then base=$median; fi
  echo "| $name | $median | $(awk -v m="$median" -v b="$base" 'BEGIN {printf "%.2f", m / b}') |"
done
