# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end scripts. The harness: a work directory, the pids array of the
# processes started (killed at exit), fail (prints the logs kept in $work and ends), and
# wait_for N COMMAND (tries for up to N tenths of a second). Then a private Xvfb on a
# display number the server picks itself, so scripts running side by side never share one,
# and openbox where stacking or focus matters. The waits are long because a loaded CI
# machine can take seconds to start them.
work=$(mktemp -d)
pids=()
# The program also reads a Wayland compositor's clipboard when one is named: not the one of
# the desktop the tests happen to run in.
unset WAYLAND_DISPLAY
# Whether process $1 is still one this script started: a process that ended earlier may
# have had its number given to another program since (of the same user, another test's
# X server), which must not be killed.
x_session_ours() {
    local stat
    stat=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null) || return 1
    set -- $stat
    [ "$2" = "$$" ]
}
# Asks every process started to end, gives each up to 5 s, then kills what is left, so a
# process stuck on a loaded machine cannot hold the test until its timeout.
x_session_cleanup() {
    exec 3>&- 4>&- 2>/dev/null
    local p
    # "|| true": under set -e a process gone already must not end the cleanup (and the
    # script) with a failure.
    for p in "${pids[@]}"; do x_session_ours "$p" && kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do
        for _ in $(seq 50); do
            x_session_ours "$p" || break
            case $(sed 's/^.*) //' "/proc/$p/stat" 2>/dev/null) in Z*) break ;; esac
            sleep 0.1
        done
        x_session_ours "$p" && kill -9 "$p" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
# xdotool's --sync waits never end when the window manager does not do what was asked.
xdotool() { timeout 20 /usr/bin/xdotool "$@"; }
trap x_session_cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    for f in "$work"/*.log; do [ -e "$f" ] && { echo "== $f"; cat "$f"; }; done >&2
    exit 1
}
wait_for() {
    local n=$1; shift
    for _ in $(seq "$n"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}

# find_window PATTERN: sets wid to the first visible window whose name matches PATTERN.
find_window() {
    wid=
    for _ in $(seq 200); do
        wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
        [ -n "$wid" ] && return 0
        sleep 0.05
    done
    fail "no window named $1"
}
# start_mojikoro PROGRAM: starts `PROGRAM --dir $dir` on the xcb platform in a new program
# directory dir=$work/prog, its output in mojikoro.log; sets app and wid.
start_mojikoro() {
    dir=$work/prog
    mkdir -p "$dir"
    QT_QPA_PLATFORM=xcb "$1" --dir "$dir" >"$work/mojikoro.log" 2>&1 &
    app=$!
    pids+=($app)
    find_window '^Mojikoro'
}
# title_is TITLE WHAT: waits up to 3 s for the window $wid to be named TITLE.
title_is() {
    local want=$1 got=
    for _ in $(seq 60); do
        got=$(xdotool getwindowname "$wid" 2>/dev/null || true)
        [ "$got" = "$want" ] && return 0
        sleep 0.05
    done
    fail "title '$got', wanted '$want' ($2)"
}

x_start_timeout=${X_START_TIMEOUT:-600}

# start_xvfb [SCREEN [XVFB ARGS...]]: SCREEN defaults to 1024x768x24; sets DISPLAY.
start_xvfb() {
    local screen=${1:-1024x768x24}
    [ $# -gt 0 ] && shift
    # -noreset: by default the server resets when its last client leaves, and a program
    # started again at that moment finds no display.
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "$screen" "$@" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    wait_for "$x_start_timeout" grep -q '[0-9]' "$work/display" || fail "Xvfb did not start"
    export DISPLAY=:$(tr -dc 0-9 <"$work/display")
    wait_for "$x_start_timeout" xdpyinfo || fail "Xvfb did not answer"
}

# openbox names its check window on the root early in its start-up; a window mapped between
# then and the end of the start-up was never taken on (it stayed unmapped, with no MapNotify).
# The --startup command runs once openbox manages windows (openbox runs it without a shell).
# start_openbox [RC_XML]: openbox, on its defaults or on the given configuration file.
start_openbox() {
    openbox ${1:+--config-file "$1"} --startup "touch $work/openbox.ready" >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for "$x_start_timeout" test -e "$work/openbox.ready" || fail "openbox did not start"
}
