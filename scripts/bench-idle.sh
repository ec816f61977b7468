#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window's cost under a private Xvfb: the time from start to the text already on
# the clipboard shown, the wake-ups and CPU while idle with a 5 MB text on the clipboard, and
# the CPU a 10 MB text costs after it arrives (Ignore large strings off), with the resident
# memory.
# Usage: scripts/bench-idle.sh BUILD_DIR   (BENCH_IDLE_SECONDS, default 30)
set -euo pipefail
build=${1:?build dir}
seconds=${BENCH_IDLE_SECONDS:-30}
app=$build/app/mojikoro
[ -x "$app" ] || { echo "build $app first" >&2; exit 1; }

# shellcheck source=../tests/e2e/x_session.sh
source "$(dirname "$0")/../tests/e2e/x_session.sh"
start_xvfb 1280x1024x24

clk=$(getconf CLK_TCK)
# Every thread's CPU (utime + stime of the process) and context switches: each switch is a
# wake-up of some thread of the program.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'; }
now_ns() { date +%s%N; }
window_of() { xdotool search --onlyvisible --pid "$1" --name '^Mojikoro' 2>/dev/null | head -n1; }
start_app() {
  local dir=$work/run$RANDOM
  mkdir "$dir"
  "$app" --dir "$dir" >/dev/null 2>&1 &
  pids+=($!)
  app_pid=$!
}
stop_app() { kill -TERM "$app_pid"; wait "$app_pid" 2>/dev/null || true; }

# Start-up to the text shown: a JIS text waits on the clipboard; the time until the title
# names it. Median of 7 runs.
printf '\033$B$3$s$K$A$O\033(B' | xclip -selection clipboard -i 2>/dev/null
startups=()
for _ in 1 2 3 4 5 6 7; do
  t0=$(now_ns)
  start_app
  until xdotool search --name '<<JIS>>' >/dev/null 2>&1; do sleep 0.002; done
  t1=$(now_ns)
  startups+=($(( (t1 - t0) / 1000000 )))
  stop_app
done
startup_median=$(printf '%s\n' "${startups[@]}" | sort -n | sed -n 4p)

# Idle with 5 MB of text on the clipboard, the window never focused (a focused text box
# blinks its cursor, which is Qt's and not the watch's).
head -c 3750000 /dev/urandom | base64 -w 76 | head -c 5000000 >"$work/five.txt" || true
xclip -selection clipboard -i 2>/dev/null <"$work/five.txt"
start_app
sleep 3  # start-up and the first read are not idle time
c0=$(cpu_ticks "$app_pid"); s0=$(switches "$app_pid"); t0=$(now_ns)
sleep "$seconds"
c1=$(cpu_ticks "$app_pid"); s1=$(switches "$app_pid"); t1=$(now_ns)
idle_rss=$(awk '/^VmRSS/ {print $2}' "/proc/$app_pid/status")
read -r idle_cpu idle_wakeups < <(awk -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v hz="$clk" \
  -v ns=$((t1 - t0)) 'BEGIN { printf "%.2f %.2f\n", 100 * (c / hz) / (ns / 1e9), s / (ns / 1e9) }')
stop_app

# A 10 MB text arriving, Ignore large strings turned off through the Options menu: the CPU of
# every thread from the copy until the program is quiet again (2 s after the title names it).
awk 'BEGIN { line = "日本語のテキストと English words が混ざった一行です。日本語のテキストと English words が混ざった一行です。";
             while (n < 10000000) { print line; n += length(line) + 1 } }' >"$work/ten.txt"
printf 'small' | xclip -selection clipboard -i 2>/dev/null
start_app
wid=
for _ in $(seq 300); do wid=$(window_of "$app_pid") && [ -n "$wid" ] && break; sleep 0.05; done
xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" alt+o
sleep 0.3
xdotool key --window "$wid" i
sleep 1
c0=$(cpu_ticks "$app_pid"); t0=$(now_ns)
xclip -selection clipboard -i 2>/dev/null <"$work/ten.txt"
until [ "$(xdotool getwindowname "$wid")" = "Mojikoro  <<Shift-JIS>>" ]; do sleep 0.01; done
t1=$(now_ns)
sleep 2
c1=$(cpu_ticks "$app_pid")
arrival_rss=$(awk '/^VmRSS/ {print $2}' "/proc/$app_pid/status")
arrival_cpu=$(awk -v c=$((c1 - c0)) -v hz="$clk" 'BEGIN { printf "%.2f", c / hz }')
stop_app

echo "start-up to the waiting text shown (median of 7): ${startup_median} ms  (runs: ${startups[*]})"
echo "idle over ${seconds} s, 5 MB on the clipboard: ${idle_wakeups} wake-ups a second (all threads), ${idle_cpu} % of one core, RSS ${idle_rss} KiB"
echo "10 MB text arriving ($(wc -c <"$work/ten.txt") bytes UTF-8): ${arrival_cpu} s of CPU, title after $(( (t1 - t0) / 1000000 )) ms, RSS ${arrival_rss} KiB"
