# Sourced by the end-to-end scripts after they define $work, the pids array, fail and
# wait_for (tenths of a second): a private Xvfb on a display number the server picks itself,
# so scripts running side by side never share one, and openbox where stacking or focus
# matters. The waits are long because a loaded CI machine can take seconds to start them.
x_start_timeout=${X_START_TIMEOUT:-600}

# start_xvfb [SCREEN [XVFB ARGS...]]: SCREEN defaults to 1024x768x24; sets DISPLAY.
start_xvfb() {
    local screen=${1:-1024x768x24}
    [ $# -gt 0 ] && shift
    Xvfb -displayfd 3 -nolisten tcp -screen 0 "$screen" "$@" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    wait_for "$x_start_timeout" grep -q '[0-9]' "$work/display" || fail "Xvfb did not start"
    export DISPLAY=:$(tr -dc 0-9 <"$work/display")
    wait_for "$x_start_timeout" xdpyinfo || fail "Xvfb did not answer"
}

start_openbox() {
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for "$x_start_timeout" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        fail "openbox did not start"
}
