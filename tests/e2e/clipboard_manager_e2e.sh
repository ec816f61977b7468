#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A copy outlives the program where a clipboard manager runs: the program, given its display
# with -display only (no $DISPLAY), shows a copy, copies its window (Copy window), and is
# ended with SIGTERM; the manager (a stand-in) has saved the text and offers it after.
# Usage: clipboard_manager_e2e.sh MOJIKORO CLIPBOARD_MANAGER_STANDIN
set -euo pipefail
mojikoro=${1:?mojikoro} manager=${2:?clipboard_manager_standin}

source "$(dirname "$0")/x_session.sh"
start_xvfb

"$manager" "$work/saved" >"$work/manager.out" 2>"$work/manager.log" &
pids+=($!)
wait_for 100 grep -q ready "$work/manager.out" || fail "the stand-in manager did not start"

env -u DISPLAY QT_QPA_PLATFORM=xcb "$mojikoro" -display "$DISPLAY" --dir "$work" \
  >"$work/mojikoro.log" 2>&1 &
app=$!
pids+=($app)
find_window '^Mojikoro'

out() { xclip -selection clipboard -o -t "$1" 2>/dev/null; }
printf '\033$B$3$s$K$A$O\033(B' | xclip -selection clipboard -i -t 'text/plain;charset=ISO-2022-JP'
title_is "Mojikoro  <<JIS>>" "a JIS copy read on the display given with -display"

xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" ctrl+w
owns_copy() { [ "$(out UTF8_STRING)" = "こんにちは" ]; }
wait_for 60 owns_copy || fail "Copy window: $(out UTF8_STRING)"

kill -TERM "$app"
wait "$app" || fail "mojikoro ended with status $?"
[ "$(cat "$work/saved" 2>/dev/null)" = "こんにちは" ] || fail "the manager saved '$(cat "$work/saved" 2>/dev/null)'"
owns_copy || fail "after the end the clipboard holds '$(out UTF8_STRING)'"
echo PASS
