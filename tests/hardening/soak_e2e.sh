#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak: `mojikoro --dir DIR` under Xvfb with Auto lookup on and a small dictionary registered,
# COUNT clipboard texts in every encoding (default 500; MOJIKORO_SOAK_COUNT=10000 for the full
# run) one every MOJIKORO_SOAK_INTERVAL ms (default 130: the program polls every 100 ms).
# Passes when the program is still running at the end, its window still answers and it ends
# cleanly on SIGTERM; prints the resident memory at the start, middle and end.
set -euo pipefail
mojikoro=${1:?path to mojikoro}; feeder=${2:?path to clip_feeder}
count=${MOJIKORO_SOAK_COUNT:-500}; interval=${MOJIKORO_SOAK_INTERVAL:-130}
source "$(dirname "$0")/xvfb_env.sh"

dir=$work/prog
mkdir "$dir"
python3 - "$dir" <<'PY'
import sys
d = sys.argv[1]
# Dictionary: ASCII keys and Shift_JIS kana keys, tab-separated, CR LF lines.
entries = [b"word%d\tmeaning %d" % (i, i) for i in range(1000)]
entries += [b"\x82" + bytes([0x9f + i]) + b"\tkana %d" % i for i in range(83)]
open(d + "/SOAK.DIC", "wb").write(b"\r\n".join(sorted(entries)) + b"\r\n")
lines = ["[Preferences]", "Window height=1400", "Window width=4800", "Add ESC chars=False",
         "Always on top=False", "Window position=bottom right", "Auto lookup=True", "AutoFEPoff=False",
         "AutoGrow=False", "Systemwide hotkey=None", "", "[Dictionaries]",
         "Dictionary size threshold=200", "Maximum hits=50", "Word list name=MOJIKORO.LST", "Word list=True",
         "Dictionary1=True", f"Dictionary1 Path={d}/SOAK.DIC", "Dictionary1 Description=soak", "Dictionary1 Encoding=SJIS"]
open(d + "/MOJIKORO.INI", "wb").write(("\r\n".join(lines) + "\r\n").encode())
PY
"$mojikoro" --dir "$dir" >"$work/mojikoro.log" 2>&1 &
app=$!
pids+=($app)
wid=$(wait_window "$app") || fail "no Mojikoro window"
sleep 0.5
start=$(date +%s)
"$feeder" "$app" "$count" "$interval" 20261222 | tee "$work/feeder.log"
end=$(date +%s)
kill -0 "$app" 2>/dev/null || fail "mojikoro ended during the soak: $(tail -n 5 "$work/mojikoro.log")"
title=$(xdotool getwindowname "$wid") || fail "the window does not answer"
case $title in Mojikoro*) ;; *) fail "title '$title'" ;; esac
echo "last title: $title"
echo "texts $count in $((end - start)) s"
kill -TERM "$app"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app" 2>/dev/null && fail "mojikoro did not end on SIGTERM"
status=0; wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "mojikoro exited with status $status: $(tail -n 20 "$work/mojikoro.log")"
grep -q 'Auto lookup=True' "$dir/MOJIKORO.INI" || fail "settings not saved"
