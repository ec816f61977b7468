#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Mail headers: mojiconv mime-decode on a file of 100,000 folded Subject lines (ISO-2022-JP
# and UTF-8 words) beside Python's email.header doing the same line by line, in one run
# (hyperfine, medians); then clipboard-sized texts in process (Google Benchmark).
#   scripts/bench-mime.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build dir}
runs=${2:-5}
mojiconv="$build/cli/mojiconv"
inprocess="$build/bench/bench_mime"
for tool in "$mojiconv" "$inprocess"; do
  [ -x "$tool" ] || { echo "bench-mime: $tool is not built" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/headers.txt" <<'PY'
import base64, random, sys
rng = random.Random(2047)
kana = [chr(c) for c in range(0x3042, 0x3094)]
lines = []
for i in range(100000):
    t = "".join(rng.choice(kana) for _ in range(12))
    jis = base64.b64encode(t.encode("iso2022_jp")).decode()
    utf8 = base64.b64encode(t.encode("utf-8")).decode()
    lines.append(f"Subject: Re: =?ISO-2022-JP?B?{jis}?=\r\n =?UTF-8?B?{utf8}?= [{i}]\r\n")
open(sys.argv[1], "w", newline="").write("".join(lines))
PY
cat > "$work/python_decode.py" <<'PY'
import sys
from email.header import decode_header, make_header
text = open(sys.argv[1], encoding="ascii", newline="").read()
out = [str(make_header(decode_header(h))) for h in text.split("\r\nSubject")]
PY
echo "$(($(stat -c %s "$work/headers.txt") / 1000000)) MB of headers"
hyperfine -N --warmup 1 --runs "$runs" --export-json "$work/speed.json" \
  -n "mojiconv mime-decode" "$mojiconv mime-decode $work/headers.txt" \
  -n "python3 email.header" "python3 $work/python_decode.py $work/headers.txt" >/dev/null
"$(dirname "$0")/hyperfine-table.py" "$work/speed.json" "$(stat -c %s "$work/headers.txt")"
echo
"$inprocess" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
  grep -E '_median|^Benchmark'
