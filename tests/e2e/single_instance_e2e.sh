#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One running copy per program directory, under a private Xvfb with openbox:
# - a second start with the same directory (given another way, with another runtime directory
#   or none) exits 0 and the first copy, covered by another window, comes forward and keeps
#   running;
# - a start with a different directory runs beside it;
# - after a copy is killed (its lock and socket left behind) the next start runs;
# - the copy that gets the directory removes the temporary files killed saves left there,
#   and a start that only brings the running copy forward removes nothing;
# - --nyuuryoku and --input run the window's commands on the running copy.
# Usage: single_instance_e2e.sh MOJIKORO
set -u
mojikoro=${1:?path to mojikoro}
source "$(dirname "$0")/x_session.sh"

start_xvfb
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/run
unset DBUS_SESSION_BUS_ADDRESS
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_openbox

active() { printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')"; }
is_active() { [ "$(active)" = "$1" ]; }
# The visible main window of a process, in decimal.
window_of() { xdotool search --all --pid "$1" --onlyvisible --name '^Mojikoro' 2>/dev/null | head -n1; }
start() {  # start NAME DIR [PROGRAM]: runs mojikoro in the background, sets $pid and $wid
  "${3:-$mojikoro}" --dir "$2" >"$work/$1.log" 2>&1 &
  pid=$!
  pids+=($pid)
  wid=
  for _ in $(seq 300); do
    wid=$(window_of "$pid")
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || fail "$1 ended at start"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "$1 shows no window"
}

mkdir "$work/one" "$work/two"
ln -s one "$work/link-to-one"
# Temporaries of saves whose process is gone, as a kill in the middle of a save leaves them.
sh -c 'exit 0' &
dead=$!
wait "$dead"
for f in ".MOJIKORO.INI.tmp.$dead.0" ".MOJIKORO.STR.tmp.$dead.1" ".OTHER.LST.tmp.$dead.2"; do
  echo partial >"$work/one/$f"
done
echo mine >"$work/one/notes.tmp.$dead.0"
# The first copy is started through a link to the program, as from a bin directory.
ln -s "$(readlink -f "$mojikoro")" "$work/mojikoro-link"

start first "$work/one" "$work/mojikoro-link"; first=$pid first_wid=$wid
[ -z "$(ls -A "$work/one" | grep '\.tmp\.' | grep -v '^notes')" ] ||
  fail "temporaries left by killed saves are still there: $(ls -A "$work/one")"
[ -f "$work/one/notes.tmp.$dead.0" ] || fail "a file that only looks like a temporary was removed"
echo partial >"$work/one/.MOJIKORO.INI.tmp.$dead.3"
wait_for 100 is_active $first_wid ||
  fail "the first copy never became active"
start other "$work/two"; other=$pid other_wid=$wid
wait_for 100 is_active $other_wid ||
  fail "the copy with another directory did not become active"
kill -0 "$first" || fail "the first copy ended when a copy with another directory started"

# The same directory through a symbolic link and a trailing slash.
t0=$(date +%s%N)
timeout 10 "$mojikoro" --dir "$work/link-to-one/" >"$work/second.log" 2>&1
rc=$?
t1=$(date +%s%N)
[ "$rc" = 0 ] || fail "the second start ended with $rc"
[ -f "$work/one/.MOJIKORO.INI.tmp.$dead.3" ] ||
  fail "a start that did not get the directory removed a temporary in it"
echo "second start ended after $(( (t1 - t0) / 1000000 )) ms"
kill -0 "$first" || fail "the first copy ended"
kill -0 "$other" || fail "the copy with another directory ended"
wait_for 100 is_active $first_wid ||
  fail "the first copy was not brought forward (active $(active), first $first_wid)"
[ "$(xdotool search --all --onlyvisible --name '^Mojikoro' | wc -l)" = 2 ] || fail "not exactly two windows"

# The guard is in the program directory: the runtime directory the environment names (or
# its absence) makes no difference.
mkdir -m 700 "$work/other-run"
for env_change in "XDG_RUNTIME_DIR=$work/other-run" "-u XDG_RUNTIME_DIR"; do
  xdotool windowactivate --sync "$other_wid" 2>/dev/null
  wait_for 100 is_active $other_wid || fail "the other copy did not become active"
  # shellcheck disable=SC2086
  timeout 10 env $env_change "$mojikoro" --dir "$work/one" >"$work/runtime.log" 2>&1 ||
    fail "the start with env $env_change ended with $?"
  wait_for 100 is_active $first_wid ||
    fail "the start with env $env_change did not bring the first copy forward"
done
[ "$(xdotool search --all --onlyvisible --name '^Mojikoro' | wc -l)" = 2 ] || fail "a start with another runtime directory ran a copy"

# A minimised first copy comes back too.
xdotool windowminimize --sync "$first_wid" || fail "minimise"
timeout 10 "$mojikoro" --dir "$work/one" >"$work/third.log" 2>&1 || fail "the third start ended with $?"
wait_for 100 is_active $first_wid ||
  fail "the minimised first copy was not brought back"

# Killed outright, the first copy leaves its lock and socket; the next start runs anyway.
kill -9 "$first"
wait "$first" 2>/dev/null
[ -S "$work/one/.mojikoro.sock" ] && [ -f "$work/one/.mojikoro.lock" ] ||
  fail "no socket or lock left to test with"
start after_kill "$work/one"
kill -0 "$pid" || fail "the start after the kill ended"
# And it answers later starts itself.
timeout 10 "$mojikoro" --dir "$work/one" >"$work/fourth.log" 2>&1 || fail "the start after that ended with $?"
kill -0 "$pid" || fail "the copy after the kill ended"

# --nyuuryoku and --input run on the running copy what Ctrl+N and Ctrl+I run there (the window
# emptied, its caption back to the plain one), as a desktop shortcut bound to them would.
title() { xdotool getwindowname "$wid" 2>/dev/null; }
titled() { [ "$(title)" = "$1" ]; }
n=0
for option in --nyuuryoku --input; do
  n=$((n + 1))
  printf '\033$B$3$s%d\033(B' "$n" | xclip -selection clipboard -i -t 'text/plain;charset=ISO-2022-JP'
  wait_for 50 titled "Mojikoro  <<JIS>>" || fail "no JIS arrival before $option: '$(title)'"
  xdotool windowactivate --sync "$other_wid" 2>/dev/null
  timeout 10 "$mojikoro" --dir "$work/one" "$option" >"$work/option.log" 2>&1 ||
    fail "the start with $option ended with $?: $(cat "$work/option.log")"
  wait_for 50 titled "Mojikoro" || fail "$option did not empty the window: '$(title)'"
  wait_for 100 is_active "$wid" || fail "$option did not bring the window forward"
done
kill -0 "$pid" || fail "the copy ended after the commands"
echo "single instance ok"
