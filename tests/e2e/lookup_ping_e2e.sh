#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window keeps answering the window manager's ping (_NET_WM_PING within 100 ms) while it
# looks phrases up in a dictionary with a line of a gigabyte, read through to its end (the
# size threshold is above the file): Auto lookup on, one copy after another for the whole
# probe. Afterwards the last copy's hit is shown.
# Usage: lookup_ping_e2e.sh MOJIKORO PING_PROBE
set -euo pipefail
mojikoro=${1:?mojikoro} probe=${2:?wm_ping_probe}

source "$(dirname "$0")/x_session.sh"
start_xvfb

mkdir -p "$work/prog"
dict="$work/prog/HUGE.DIC"
# Two lines of half a gigabyte each (holes: no disk used), a few short ones in the middle,
# where the separator is sampled.
printf 'HEADER\nneko 1\nneko 2\n' >"$dict"
truncate -s 512M "$dict"
printf '\nmiddle 1\nmiddle 2\n' >>"$dict"
truncate -s 1G "$dict"
{
  printf '[Preferences]\r\nAuto lookup=True\r\n'
  printf '[Dictionaries]\r\nDictionary size threshold=2000000\r\nWord list=False\r\n'
  printf 'Dictionary1=True\r\nDictionary1 Path=%s\r\nDictionary1 Encoding=SJIS\r\n' "$dict"
} >"$work/prog/MOJIKORO.INI"
start_mojikoro "$mojikoro"

copy() { printf '%s' "$1" | xclip -selection clipboard -i 2>/dev/null; }
# Copies for as long as the probe plays the window manager, each taken while the lookup of
# the one before may still run.
(for i in $(seq 30); do copy "neko $i"; sleep 0.2; done; copy neko) &
copier=$!
"$probe" "$wid" 5 100 >"$work/ping.log" 2>&1 || fail "pings during lookups: $(cat "$work/ping.log")"
echo "pings during lookups: $(cat "$work/ping.log")"
wait "$copier"
title_is "Mojikoro Lookup:  neko   2 hits" "the last copy looked up"
echo PASS
