#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A session bus that accepts every connection and never answers: Mojikoro's window still
# appears (Qt's own uses of the bus on the window's thread included), says so, takes the
# clipboard and ends when asked.
# Usage: silent_bus_e2e.sh MOJIKORO
set -euo pipefail
mojikoro=${1:?mojikoro}
source "$(dirname "$0")/x_session.sh"
start_xvfb

# The stand-in bus: accepts, reads, and holds every connection without a word.
/usr/bin/python3 -c '
import socket, sys, threading
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1]); s.listen(16)
open(sys.argv[2], "w").close()
held = []
while True:
    c, _ = s.accept(); held.append(c)
' "$work/bus" "$work/bus.ready" &
pids+=($!)
wait_for 100 test -e "$work/bus.ready" || fail "the stand-in bus did not start"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus

start_mojikoro "$mojikoro"
printf '\033$B$3$s$K$A$O\033(B' | xclip -selection clipboard -i -t 'text/plain;charset=ISO-2022-JP'
title_is "Mojikoro  <<JIS>>" "a copy taken with the bus silent"
grep -q 'session bus does not answer' "$work/mojikoro.log" || fail "nothing said of the silent bus"
kill -TERM "$app"
wait_for 100 sh -c "! kill -0 $app 2>/dev/null" || fail "Mojikoro did not end"
echo PASS
