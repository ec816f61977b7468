#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end under a private Xvfb: a registered Ctrl+N is swallowed, moves the focus to the
# registering window and hands it character 14; Ctrl+Q moves the focus but reaches the
# focused program too; a stopped program holds no grab; once the registering program is gone,
# Ctrl+N is an ordinary key.
# Usage: hotkey_e2e.sh TARGET_BINARY [--no-wm]   (--no-wm: the focus path without a WM)
set -u
target=$1
wm=yes
[ "${2:-}" = "--no-wm" ] && wm=no
source "$(dirname "$0")/x_session.sh"

start_xvfb
unset DBUS_SESSION_BUS_ADDRESS
[ $wm = yes ] && start_openbox

focus_of() {
    if [ $wm = yes ]; then xdotool getactivewindow; else xdotool getwindowfocus; fi
}
start_victim() {
    if [ -n "${victim_pid:-}" ]; then
        kill "$victim_pid"; wait "$victim_pid" 2>/dev/null
        wait_for 50 sh -c '! xdotool search --name "^victim\$"' || fail "old victim still there"
    fi
    : >"$work/victim.log"
    xev -name victim -event keyboard >"$work/victim.log" 2>&1 &
    victim_pid=$!
    pids+=($victim_pid)
    wait_for 100 xdotool search --name "^victim$" || fail "victim window did not appear"
    victim=$(xdotool search --name "^victim$" | head -1)
    focus_victim
}
# The log is emptied here, not only by the redirection: that runs in the child, maybe only
# after the wait below has read what the previous program left in the file.
start_target() {
    : >"$work/target.log"
    "$target" "$1" 30 >"$work/target.log" 2>&1 &
    target_pid=$!
    pids+=($target_pid)
    wait_for 100 grep -q '^registered' "$work/target.log" || fail "target did not register"
    grep -q '^registered -1' "$work/target.log" || fail "registration of $1 failed"
    target_win=$(sed -n 's/^window //p' "$work/target.log")
}
focus_victim() {
    if [ $wm = yes ]; then xdotool windowactivate --sync "$victim"; else xdotool windowfocus --sync "$victim"; fi
    wait_for 50 is_focused "$victim" || fail "victim not focused"
    sleep 0.3
}
is_focused() {
    local f
    f=$(focus_of 2>/dev/null) || return 1
    # getwindowfocus may name a child of the window; both ids compare as numbers.
    [ "$((f))" = "$(($1))" ]
}
# second_program LOG: another program registers Ctrl+N, then ends (releasing what it got);
# sets second_answer to what its registration answered.
second_program() {
    : >"$work/$1"
    "$target" N 10 >"$work/$1" 2>&1 &
    local pid=$!
    pids+=($pid)
    wait_for 100 grep -q '^registered' "$work/$1" || fail "second program did not register"
    kill "$pid"; wait "$pid" 2>/dev/null
    grep -q '^released 0' "$work/$1" || fail "second program did not release"
    second_answer=$(sed -n 's/^registered //p' "$work/$1")
}
is_stopped() { grep -q '^State:.*stopped' "/proc/$1/status"; }
victim_got() { grep -aq "keysym $1" "$work/victim.log"; }

# Ctrl+N: swallowed, focus moves, character 14 delivered.
start_target N
# A second program cannot take the same combination: its registration fails.
second_program first-second.log
[ "$second_answer" = 0 ] || fail "a combination held by another program was taken"
start_victim
is_focused "$victim" || fail "victim lost the focus before the key"
xdotool key ctrl+n
wait_for 50 grep -q '^char 14' "$work/target.log" || fail "target did not receive char 14"
wait_for 50 is_focused "$target_win" || fail "focus did not move to the target"
sleep 0.3
victim_got "0x6e, n" && fail "victim received the swallowed Ctrl+N"
# With NumLock and CapsLock on the combination is still caught.
focus_victim
xdotool key Num_Lock Caps_Lock
xdotool key ctrl+n
wait_for 50 sh -c "[ \$(grep -c '^char 14' '$work/target.log') -ge 2 ]" ||
    fail "Ctrl+N with NumLock and CapsLock on was not caught"
sleep 0.3
victim_got "0x[46]e, [nN]" && fail "victim received Ctrl+N with the lock keys on"
xdotool key Num_Lock Caps_Lock

# Stopped (Ctrl+Z in its terminal): the grab is let go first, so nobody's keyboard freezes
# and another program may take the combination; continued, the hotkey works again.
kill -TSTP "$target_pid"
wait_for 100 is_stopped "$target_pid" || fail "target did not stop on SIGTSTP"
focus_victim
xdotool key ctrl+n
wait_for 50 victim_got "0x6e, n" || fail "Ctrl+N did not reach the focused program while the target was stopped"
second_program while-stopped.log
[ "$second_answer" = -1 ] || fail "the stopped program still held the combination"
chars=$(grep -c '^char 14' "$work/target.log")
kill -CONT "$target_pid"
wait_for 100 sh -c '! grep -q "^State:.*stopped" /proc/'"$target_pid"'/status' || fail "target did not continue"
focus_victim
# The grab is taken again by the target's own thread after it goes on: press until it is.
wait_for 50 sh -c "xdotool key ctrl+n; sleep 0.1; [ \$(grep -c '^char 14' '$work/target.log') -gt $chars ]" ||
    fail "Ctrl+N was not caught again after SIGCONT"
grep -q 'held by another program' "$work/target.log" && fail "the hotkey was not taken again"

kill "$target_pid"; wait "$target_pid" 2>/dev/null
grep -q '^released 0' "$work/target.log" || fail "release did not answer 0"

# Ctrl+Q: the focus moves, and the key itself reaches the focused victim.
start_victim
start_target Q
focus_victim
xdotool key ctrl+q
wait_for 50 victim_got "0x71, q" || fail "victim did not receive Ctrl+Q"
wait_for 50 is_focused "$target_win" || fail "focus did not move to the target for Q"
grep -q '^char [1-9]' "$work/target.log" && fail "a character was posted for Q"

# The keyboard map changes (Q moves to another key): the grab follows the letter.
setxkbmap fr || fail "setxkbmap fr failed"
sleep 0.3
focus_victim
focus_moves=$(grep -c '^focus-in' "$work/target.log")
xdotool key ctrl+q
wait_for 50 sh -c "[ \$(grep -c '^focus-in' '$work/target.log') -gt $focus_moves ]" ||
    fail "Ctrl+Q on the new keyboard map did not move the focus"
wait_for 50 sh -c "[ \$(grep -a -A3 '^KeyPress' '$work/victim.log' | grep -ac 'keysym 0x71, q') -ge 2 ]" ||
    fail "victim did not receive Ctrl+Q on the new keyboard map"
setxkbmap us
kill "$target_pid"; wait "$target_pid" 2>/dev/null

# The registering program has ended: no grab is left behind.
focus_victim
xdotool key ctrl+n
wait_for 50 victim_got "0x6e, n" || fail "Ctrl+N still grabbed after the program ended"
echo "PASS ($([ $wm = yes ] && echo openbox || echo no window manager))"
