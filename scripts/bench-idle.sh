#!/usr/bin/env bash
# The main window's cost under a private Xvfb: CPU use while idle with a 5 MB text on the
# clipboard (against the same program with a watch that reads the clipboard every tick),
# the time from start to the first handled tick, and the resident memory.
# Usage: scripts/bench-idle.sh BUILD_DIR   (BENCH_IDLE_SECONDS, default 30)
set -euo pipefail
build=${1:?build dir}
seconds=${BENCH_IDLE_SECONDS:-30}
app=$build/app/mojikoro
poller=$build/app/mojikoro_poll_every_tick
[ -x "$app" ] && [ -x "$poller" ] || { echo "build $app and $poller first" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

display=
for n in $(seq 120 199); do
  if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then display=:$n; break; fi
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

clk=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now_ns() { date +%s%N; }

# Start-up to the first tick: a JIS text waits on the clipboard; the time until the title
# names it (the first tick takes it). Median of 7 runs.
printf '\033$B$3$s$K$A$O\033(B' | xclip -selection clipboard -i 2>/dev/null
startups=()
for run in 1 2 3 4 5 6 7; do
  dir=$work/start$run
  mkdir "$dir"
  t0=$(now_ns)
  "$app" --dir "$dir" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --name '<<JIS>>' >/dev/null 2>&1; do sleep 0.002; done
  t1=$(now_ns)
  startups+=($(( (t1 - t0) / 1000000 )))
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
done
startup_median=$(printf '%s\n' "${startups[@]}" | sort -n | sed -n 4p)

# Idle with 5 MB of text on the clipboard.
head -c 3750000 /dev/urandom | base64 -w 76 | head -c 5000000 >"$work/big.txt" || true
xclip -selection clipboard -i 2>/dev/null <"$work/big.txt"
idle() {
  local program=$1 dir=$work/idle$RANDOM
  mkdir "$dir"
  "$program" --dir "$dir" >/dev/null 2>&1 &
  local pid=$!
  pids+=($pid)
  sleep 3  # start-up and the first read of the big text are not idle time
  local c0 t0 c1 t1 rss
  c0=$(cpu_ticks "$pid"); t0=$(now_ns)
  sleep "$seconds"
  c1=$(cpu_ticks "$pid"); t1=$(now_ns)
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  awk -v c=$((c1 - c0)) -v hz="$clk" -v ns=$((t1 - t0)) -v rss="$rss" \
    'BEGIN { printf "%.2f %d\n", 100 * (c / hz) / (ns / 1e9), rss }'
}
read -r watch_cpu watch_rss < <(idle "$app")
read -r poll_cpu poll_rss < <(idle "$poller")

echo "start-up to first tick (median of 7): ${startup_median} ms  (runs: ${startups[*]})"
echo "idle CPU over ${seconds} s, 5 MB on the clipboard:"
echo "  change-count watch (mojikoro):   ${watch_cpu} % of one core, RSS ${watch_rss} KiB"
echo "  read every tick (reference):     ${poll_cpu} % of one core, RSS ${poll_rss} KiB"
