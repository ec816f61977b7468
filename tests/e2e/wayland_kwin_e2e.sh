#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Mojikoro on XWayland under KWin (kwin_wayland on its virtual backend, in a private D-Bus
# session: run me under dbus-run-session): copies made in a native Wayland program
# (wl-copy) while Mojikoro's window is minimised show at once, which KWin's XWayland
# bridge alone does only once an X11 window is active. kwin_wayland carries a file
# capability, which a container refuses to run: a copy of the binary has none.
# Usage: dbus-run-session -- wayland_kwin_e2e.sh MOJIKORO
set -euo pipefail
mojikoro=${1:?mojikoro}
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/wayland_session.sh"
kwin=$(command -v kwin_wayland) || fail "kwin_wayland is not installed (make test-deps)"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "run me under dbus-run-session"

start_kwin "$kwin"

make_texts
start_mojikoro "$mojikoro"
# Away from the window: minimised, so no X11 window is active.
xdotool windowminimize "$wid"
not_active() { [ "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')" != "$(printf '0x%x' "$wid")" ]; }
wait_for 50 not_active || fail "Mojikoro is still the active window"

copies_show 20 || fail "native copies: $shown_result"
echo "kwin: $shown_result"
echo PASS
