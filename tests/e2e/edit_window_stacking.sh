#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end under a private Xvfb with openbox: a window set "above" shows
# _NET_WM_STATE_ABOVE, cleared it does not; neither change moves the window or takes the
# focus from the active window. A window set above before it is shown, or right after, is
# above once mapped.
# Usage: edit_window_stacking.sh PROBE_BINARY
set -u
probe=$1
source "$(dirname "$0")/x_session.sh"

export QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS
start_xvfb
start_openbox

is_above() { xprop -id "$1" _NET_WM_STATE | grep -q '_NET_WM_STATE_ABOVE'; }
not_above() { xprop -id "$1" _NET_WM_STATE >/dev/null && ! is_above "$1"; }
position() { xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | tr '\n' ' '; }
active() { xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //'; }
# The client the window manager stacks highest (the list runs bottom to top).
topmost() { printf '%d' "$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*[ ,]//')"; }
# Raising the victim puts it on top unless the other window is in the "above" layer.
raise_victim() { xdotool windowactivate --sync "$victim" && sleep 0.3; }

# The probe, driven through a pipe.
mkfifo "$work/in"
"$probe" <"$work/in" >"$work/probe.log" 2>&1 &
pids+=($!)
exec 3>"$work/in"
wait_for 100 grep -q '^window ' "$work/probe.log" || fail "probe did not start"
win=$(sed -n 's/^window //p' "$work/probe.log")
wait_for 100 sh -c "xwininfo -id $win | grep -q IsViewable" || fail "probe not mapped"
not_above "$win" || fail "probe above before asked"

# Another window takes the focus; the stacking changes must leave it there.
xev -name victim >"$work/victim.log" 2>&1 &
pids+=($!)
wait_for 100 xdotool search --name "^victim$" || fail "victim did not appear"
victim=$(xdotool search --name "^victim$" | head -1)
xdotool windowactivate --sync "$victim"
sleep 0.3
before_active=$(active)
before_position=$(position "$win")

echo above >&3
wait_for 50 is_above "$win" || fail "_NET_WM_STATE_ABOVE not set"
sleep 0.3
[ "$(active)" = "$before_active" ] || fail "setting above changed the active window"
[ "$(position "$win")" = "$before_position" ] || fail "setting above moved the window"
raise_victim
[ "$(topmost)" = "$((win))" ] || fail "the window manager does not keep the window above"

echo normal >&3
wait_for 50 not_above "$win" || fail "_NET_WM_STATE_ABOVE not cleared"
sleep 0.3
[ "$(active)" = "$before_active" ] || fail "clearing above changed the active window"
[ "$(position "$win")" = "$before_position" ] || fail "clearing above moved the window"
raise_victim
[ "$(topmost)" = "$((victim))" ] || fail "the window manager still keeps the window above"
echo quit >&3
exec 3>&-

# Set above before the window is shown, and right after show() before the window manager has
# taken it on.
for when in --above-first --above-at-show; do
    mkfifo "$work/in$when"
    "$probe" "$when" <"$work/in$when" >"$work/probe$when.log" 2>&1 &
    pids+=($!)
    exec 4>"$work/in$when"
    wait_for 100 grep -q '^window ' "$work/probe$when.log" || fail "$when: probe did not start"
    win2=$(sed -n 's/^window //p' "$work/probe$when.log")
    wait_for 100 sh -c "xwininfo -id $win2 | grep -q IsViewable" || fail "$when: probe not mapped"
    wait_for 50 is_above "$win2" || fail "$when: the above state is lost"
    raise_victim
    [ "$(topmost)" = "$((win2))" ] || fail "$when: the window manager does not keep the window above"
    echo quit >&4
    exec 4>&-
done
echo PASS
