#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window keeps answering the window manager's ping (_NET_WM_PING within 100 ms) whatever
# the clipboard's owner does: one that never answers, one that takes the clipboard again
# every two seconds, one that dies in the middle of an incremental transfer. After each, the
# next real copy (xclip) is shown as usual.
# Usage: clipboard_owners_e2e.sh MOJIKORO BAD_OWNER PING_PROBE
set -euo pipefail
mojikoro=${1:?mojikoro} bad_owner=${2:?bad_clipboard_owner} probe=${3:?wm_ping_probe}

source "$(dirname "$0")/x_session.sh"
start_xvfb

"$mojikoro" --dir "$work" >"$work/mojikoro.log" 2>&1 &
pids+=($!)
find_window '^Mojikoro'

copy() { xclip -selection clipboard -i 2>/dev/null; }
# start_owner MODE ARGS...: the misbehaving owner in the background, once it owns the clipboard.
start_owner() {
  "$bad_owner" "$@" >"$work/owner.out" 2>"$work/owner.log" &
  owner=$!
  pids+=($owner)
  wait_for 100 grep -q ready "$work/owner.out" || fail "the owner $1 did not start"
}
pings() {
  "$probe" "$wid" "$1" 100 >"$work/ping.log" 2>&1 || fail "pings during $2: $(cat "$work/ping.log")"
  echo "$2: $(cat "$work/ping.log")"
}

printf '\033$B$3$s$K$A$O\033(B' | copy
title_is "Mojikoro  <<JIS>>" "a first text"

start_owner silent 30
pings 4 "a silent owner"
# Still silent: the next copy is read all the same.
printf '\xa4\xa2\xa4\xa4' | copy
title_is "Mojikoro  <<EUC>>" "a copy after the silent owner"
kill "$owner"

start_owner retake 30 2000
pings 6 "an owner that takes the clipboard every 2 s"
kill "$owner"
printf '\x93\xfa\x96\x7b\x8c\xea' | copy
title_is "Mojikoro  <<Shift-JIS>>" "a copy after the re-taking owner"

start_owner incr-die
pings 3 "an owner that dies in an incremental transfer"
printf '\033$@F|K\\\033(J' | copy
title_is "Mojikoro  <<Old JIS>>" "a copy after the owner that died"
echo PASS
