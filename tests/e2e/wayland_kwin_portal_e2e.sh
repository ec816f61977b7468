#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The hotkey as KDE's global shortcut, through the real GlobalShortcuts portal
# (xdg-desktop-portal with KDE's backend; KWin 5.27 holds kglobalaccel) under KWin on its
# virtual backend, in a private D-Bus session (run me under dbus-run-session): Mojikoro binds
# Ctrl+N at start-up, and a press of the shortcut while the window is minimised brings the
# window forward and runs Nyuuryoku (the window emptied, its caption the plain one). The
# press is made through kglobalaccel, where KWin's own key handling would end.
# Usage: dbus-run-session -- wayland_kwin_portal_e2e.sh MOJIKORO
set -euo pipefail
mojikoro=${1:?mojikoro}
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/wayland_session.sh"
kwin=$(command -v kwin_wayland) || fail "kwin_wayland is not installed (make test-deps)"
portal_kde=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
for program in /usr/libexec/xdg-desktop-portal "$portal_kde"; do
    [ -x "$program" ] || fail "$program is not installed (make test-deps)"
done
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "run me under dbus-run-session"

start_kwin "$kwin"
export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland
# The portal's programs, started by hand or by the bus, have no display of their own.
dbus-update-activation-environment QT_QPA_PLATFORM=offscreen XDG_CURRENT_DESKTOP=KDE \
    "WAYLAND_DISPLAY=$WAYLAND_DISPLAY"
QT_QPA_PLATFORM=offscreen "$portal_kde" >"$work/portal-kde.log" 2>&1 &
pids+=($!)
/usr/libexec/xdg-desktop-portal -r >"$work/portal.log" 2>&1 &
pids+=($!)
portal_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop \
        /org/freedesktop/portal/desktop org.freedesktop.DBus.Properties.Get \
        string:org.freedesktop.portal.GlobalShortcuts string:version | grep -q uint32
}
wait_for 100 portal_up || fail "the portal offers no GlobalShortcuts"

mkdir -p "$work/prog"
printf '[Preferences]\nSystemwide hotkey=N\n' >"$work/prog/MOJIKORO.INI"
make_texts
start_mojikoro "$mojikoro"
native_copy JIS
title_is "Mojikoro  <<JIS>>" "a copy before the shortcut"

# The portal names kglobalaccel's component after the session.
component=
find_component() {
    component=$(dbus-send --session --print-reply --dest=org.kde.kglobalaccel /kglobalaccel \
        org.kde.KGlobalAccel.allComponents | grep -o '/component/mojikoro[0-9]*' | head -n1)
    [ -n "$component" ]
}
wait_for 100 find_component || fail "no shortcut bound through the portal"

xdotool windowminimize "$wid"
not_active() { [ "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')" != "$(printf '0x%x' "$wid")" ]; }
wait_for 50 not_active || fail "Mojikoro is still the active window"
dbus-send --session --print-reply --dest=org.kde.kglobalaccel "$component" \
    org.kde.kglobalaccel.Component.invokeShortcut string:hotkey string:default >/dev/null ||
    fail "kglobalaccel did not take the press"
title_is "Mojikoro" "Nyuuryoku through the portal's shortcut"
active() { ! not_active; }
wait_for 50 active || fail "the window did not come forward"
echo PASS
