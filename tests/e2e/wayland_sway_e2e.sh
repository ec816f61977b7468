#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Mojikoro on XWayland under sway (wlroots), started headless: copies made in a native
# Wayland program (wl-copy) while Mojikoro's window is not focused show at once, which
# wlroots' XWayland bridge alone does only once an X11 window has the focus. sway refuses
# to run as root: it runs as nobody, lets the user running the test into its XWayland, and
# Mojikoro runs as that user.
# Usage: wayland_sway_e2e.sh MOJIKORO
set -euo pipefail
mojikoro=${1:?mojikoro}
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/wayland_session.sh"
command -v sway >/dev/null || fail "sway is not installed (make test-deps)"

as_user=()
if [ "$(id -u)" = 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    wayland_runtime_dir nobody
else
    wayland_runtime_dir
fi
cat >"$work/sway.config" <<EOF
xwayland enable
output HEADLESS-1 resolution 1024x768
exec sh -c 'xhost +si:localuser:$(id -un) >/dev/null; echo "DISPLAY=\$DISPLAY" >$XDG_RUNTIME_DIR/x'
EOF
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman HOME=$XDG_RUNTIME_DIR \
    "${as_user[@]}" sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
pids+=($!)
wait_wayland_socket || skip "sway did not start here"
wait_x_display sway
export SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)

make_texts
start_mojikoro "$mojikoro"
# Away from the window: an empty workspace, so no X11 window has the focus.
swaymsg workspace 2 >/dev/null
focused() {
    swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(n):
    if n.get("focused"): print(n.get("type"), n.get("name"))
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))'
}
case $(focused) in
    "workspace 2") ;;
    *) fail "the focus is on $(focused), not on an empty workspace" ;;
esac

copies_show 20 || fail "native copies: $shown_result"
echo "sway: $shown_result"
echo PASS
