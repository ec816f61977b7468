#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end with the real fcitx5 under a private Xvfb, openbox and session bus (run it under
# dbus-run-session): a Qt text window using fcitx5 opens the input method through the
# program's input-method service (fcitx5-remote then reports 2, Japanese input on with
# anthy) and closes it again (1).
# Usage: dbus-run-session -- edit_fcitx5_ime.sh PROBE_BINARY
set -u
probe=$1
source "$(dirname "$0")/x_session.sh"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "run me under dbus-run-session"
# Debian's tools come first, whatever else is on PATH.
export PATH=/usr/bin:/bin:$PATH

start_xvfb
start_openbox

# fcitx5 with a profile of its own: English keyboard first (closed), anthy second (open).
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$XDG_CONFIG_HOME/fcitx5"
cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=anthy

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=anthy
Layout=

[GroupOrder]
0=Default
PROFILE
fcitx5 >"$work/fcitx5.log" 2>&1 &
pids+=($!)
# Asked through the bus daemon, not fcitx5-remote, which would start a second fcitx5.
fcitx_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 | grep -q 'boolean true'
}
wait_for 100 fcitx_up || fail "fcitx5 did not start"
sleep 1

mkfifo "$work/in"
QT_IM_MODULE=fcitx QT_QPA_PLATFORM=xcb "$probe" <"$work/in" >"$work/probe.log" 2>&1 &
pids+=($!)
exec 3>"$work/in"
wait_for 100 grep -q '^window ' "$work/probe.log" || fail "probe did not start"
win=$(sed -n 's/^window //p' "$work/probe.log")
wait_for 100 sh -c "xwininfo -id $win | grep -q IsViewable" || fail "probe not mapped"
xdotool windowactivate --sync "$win"
wait_for 50 sh -c '[ "$(fcitx5-remote)" = 1 ]' || fail "fcitx5 has no closed input context for the probe: $(fcitx5-remote)"

echo open >&3
wait_for 50 grep -q '^state open' "$work/probe.log" || fail "the service does not report open"
[ "$(fcitx5-remote)" = 2 ] || fail "fcitx5-remote reports $(fcitx5-remote) after opening"
echo close >&3
wait_for 50 grep -q '^state closed' "$work/probe.log" || fail "the service does not report closed"
[ "$(fcitx5-remote)" = 1 ] || fail "fcitx5-remote reports $(fcitx5-remote) after closing"
echo quit >&3
echo PASS
