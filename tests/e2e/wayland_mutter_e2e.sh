#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Mojikoro on XWayland under mutter (GNOME's compositor, --headless with a virtual monitor,
# in a private D-Bus session: run me under dbus-run-session). mutter has no data control:
# nothing is added to the X11 clipboard there, nothing is said of it, and copies reach
# Mojikoro through XWayland as before (made here by an X11 program: headless mutter has
# no keyboard, so no native program can take the clipboard).
# Usage: dbus-run-session -- wayland_mutter_e2e.sh MOJIKORO
set -euo pipefail
mojikoro=${1:?mojikoro}
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/wayland_session.sh"
command -v mutter >/dev/null || fail "mutter is not installed (make test-deps)"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "run me under dbus-run-session"

wayland_runtime_dir
cat >"$work/session.sh" <<SESSION
#!/bin/sh
printf 'DISPLAY=%s\nXAUTHORITY=%s\n' "\$DISPLAY" "\$XAUTHORITY" >"$XDG_RUNTIME_DIR/x"
exec sleep 3600
SESSION
chmod +x "$work/session.sh"
mutter --headless --virtual-monitor 1024x768 --wayland --wayland-display=wayland-mutter \
    "$work/session.sh" >"$work/mutter.log" 2>&1 &
pids+=($!)
wait_wayland_socket || skip "mutter did not start here"
wait_x_display mutter

make_texts
start_mojikoro "$mojikoro"
copies_show 20 x11_copy || fail "X11 copies: $shown_result"
echo "mutter (X11 copies): $shown_result"
[ ! -s "$work/mojikoro.log" ] || ! grep -qi 'wayland\|data control' "$work/mojikoro.log" ||
    fail "Mojikoro spoke of Wayland under mutter: $(cat "$work/mojikoro.log")"
echo PASS
