#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Memory soak: `mojikoro --dir DIR` under Xvfb with Ignore large strings off, COUNT clipboard
# texts (default 260; MOJIKORO_MEMORY_SOAK_COUNT for a longer run, scripts/bench-soak.sh)
# alternating small ones in every encoding and large ones of MOJIKORO_MEMORY_SOAK_BYTES
# (default 100,000), one every MOJIKORO_SOAK_INTERVAL ms (default 110). Every large text is
# shown, so each is an undo step and a history entry. Passes when the resident memory and the
# open descriptors of the last thirty texts stay within a small bound of those of the thirty
# after the first hundred (the undo history, the history and the caches are full by then) and
# the program ends cleanly.
set -euo pipefail
mojikoro=${1:?path to mojikoro}; feeder=${2:?path to clip_feeder}
count=${MOJIKORO_MEMORY_SOAK_COUNT:-260}; interval=${MOJIKORO_SOAK_INTERVAL:-110}
bytes=${MOJIKORO_MEMORY_SOAK_BYTES:-100000}
# Growth allowed after the warm-up: the undo history swings by several megabytes between
# its rebuilds (where in that swing the last thirty fall depends on how arrivals bunch up on
# a loaded machine), far under the +67 MB an unbounded history gives over this run
# ("unchecked" in the sanitizer build, whose allocator keeps what is freed for a while).
rss_bound_kb=${MOJIKORO_MEMORY_SOAK_RSS_KB:-16384}; fd_bound=0
source "$(dirname "$0")/xvfb_env.sh"

dir=$work/prog
mkdir "$dir"
"$mojikoro" --dir "$dir" >"$work/mojikoro.log" 2>&1 &
app=$!
pids+=($app)
wid=$(wait_window "$app") || fail "no Mojikoro window"
# Options > Ignore large strings, off.
xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" alt+o
sleep 0.3
xdotool key --window "$wid" i
sleep 0.3
start=$(date +%s)
"$feeder" "$app" "$count" "$interval" 20270104 "$bytes" | tee "$work/feeder.log"
end=$(date +%s)
kill -0 "$app" 2>/dev/null || fail "mojikoro ended during the soak: $(tail -n 5 "$work/mojikoro.log")"
value() { awk -v k="$1" -v w="$2" '$1 == k && $2 == w {print $3}' "$work/feeder.log"; }
rss_warm=$(value rss_kb warm) rss_end=$(value rss_kb last) fds_warm=$(value fds warm) fds_end=$(value fds last)
[ -n "$rss_warm" ] && [ -n "$rss_end" ] && [ -n "$fds_warm" ] && [ -n "$fds_end" ] || fail "no figures from the feeder"
echo "texts $count in $((end - start)) s; RSS after 100 texts ${rss_warm} KiB, over the last 30 ${rss_end} KiB" \
  "($((rss_end - rss_warm)) KiB); descriptors ${fds_warm} -> ${fds_end}"
[ "$rss_bound_kb" = unchecked ] || [ $((rss_end - rss_warm)) -le "$rss_bound_kb" ] ||
  fail "resident memory grew by $((rss_end - rss_warm)) KiB after the first hundred texts"
[ $((fds_end - fds_warm)) -le "$fd_bound" ] || fail "open descriptors grew from $fds_warm to $fds_end"
kill -TERM "$app"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app" 2>/dev/null && fail "mojikoro did not end on SIGTERM"
status=0; wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "mojikoro exited with status $status: $(tail -n 20 "$work/mojikoro.log")"
echo "memory soak ok"
