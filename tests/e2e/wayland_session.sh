# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the Wayland end-to-end scripts after x_session.sh: a real compositor started
# headless with XWayland, a native Wayland program (wl-copy) copying while Mojikoro's
# window is not focused, and the measure of how long the copy takes to show.
# skip MESSAGE: the compositor cannot run here at all (exit 77, which CTest reports as skipped).

skip() {
    echo "SKIP: $*"
    for f in "$work"/*.log; do [ -e "$f" ] && { echo "== $f"; tail -n 20 "$f"; }; done
    exit 77
}

# A private runtime directory, which a compositor running as another user must own.
# wayland_runtime_dir [USER]: sets XDG_RUNTIME_DIR.
wayland_runtime_dir() {
    export XDG_RUNTIME_DIR=$work/run
    mkdir -p "$XDG_RUNTIME_DIR"
    if [ -n "${1:-}" ]; then
        chmod 711 "$work"
        chown "$1" "$XDG_RUNTIME_DIR"
    fi
    chmod 700 "$XDG_RUNTIME_DIR"
    unset WAYLAND_DISPLAY DISPLAY
}

# wait_x_display: the compositor's child wrote DISPLAY (and XAUTHORITY) to $XDG_RUNTIME_DIR/x;
# takes them, or skips when its XWayland never answers.
wait_x_display() {
    wait_for 300 grep -q '^DISPLAY=:' "$XDG_RUNTIME_DIR/x" || skip "$1 started no XWayland"
    local line
    while read -r line; do export "${line?}"; done <"$XDG_RUNTIME_DIR/x"
    wait_for 100 xdpyinfo || skip "XWayland under $1 did not answer"
}

# wait_wayland_socket: sets WAYLAND_DISPLAY to the first socket in XDG_RUNTIME_DIR.
wait_wayland_socket() {
    local s
    for _ in $(seq 300); do
        for s in "$XDG_RUNTIME_DIR"/wayland-*; do
            [ -S "$s" ] && { export WAYLAND_DISPLAY=${s##*/}; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# Texts whose kinds differ from one to the next, so the title changes with each copy:
# copy_text N prints the type and a file holding the bytes of the Nth.
kinds=(EUC JIS Shift-JIS)
make_texts() {
    printf '\xa4\xb3\xa4\xf3\xa4\xcb\xa4\xc1\xa4\xcf' >"$work/text-EUC"
    printf '\033$B$3$s$K$A$O\033(B' >"$work/text-JIS"
    printf '\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd' >"$work/text-Shift-JIS"
}
type_of() {
    case $1 in
        EUC) echo 'text/plain;charset=EUC-JP' ;;
        JIS) echo 'text/plain;charset=ISO-2022-JP' ;;
        Shift-JIS) echo 'text/plain;charset=Shift_JIS' ;;
    esac
}

# native_copy KIND: wl-copy serves the text until the next copy replaces it.
native_copy() {
    wl-copy --foreground --type "$(type_of "$1")" <"$work/text-$1" >/dev/null 2>>"$work/wl-copy.log" &
    pids+=($!)
}

# x11_copy KIND: the same copy made by an X11 program, xclip.
x11_copy() {
    xclip -quiet -selection clipboard -i -t "$(type_of "$1")" <"$work/text-$1" >/dev/null 2>>"$work/xclip.log" &
    pids+=($!)
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# copies_show N [COPY]: N copies by COPY (native_copy by default), each waited for in the
# title of $wid; sets
# shown_result to how many showed within 3 s and the median and largest delay in
# milliseconds. Not in a command substitution: the copies outlive it.
copies_show() {
    local n=$1 copy=${2:-native_copy} i kind start got shown=0 delays=()
    for i in $(seq 0 $((n - 1))); do
        kind=${kinds[$((i % 3))]}
        start=$(now_ms)
        "$copy" "$kind"
        got=
        while [ $(($(now_ms) - start)) -lt 3000 ]; do
            [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = "Mojikoro  <<$kind>>" ] && { got=1; break; }
            sleep 0.01
        done
        [ -n "$got" ] || echo "copy $i ($kind) not shown: $(xdotool getwindowname "$wid" 2>/dev/null)" >>"$work/copies.log"
        if [ -n "$got" ]; then
            shown=$((shown + 1))
            delays+=($(($(now_ms) - start)))
        fi
    done
    local sorted
    sorted=$(printf '%s\n' "${delays[@]:-}" | sort -n)
    shown_result="$shown of $n shown; delay median $(echo "$sorted" | sed -n "$(((${#delays[@]} + 1) / 2))p") ms, largest $(echo "$sorted" | tail -n1) ms"
    [ "$shown" -eq "$n" ]
}

# start_kwin KWIN_WAYLAND: KWin on its virtual backend with XWayland, in the private D-Bus
# session the script runs in. kwin_wayland carries a file capability, which a container
# refuses to run: a copy of the binary has none. The session's one program tells where
# KWin's XWayland is.
start_kwin() {
    wayland_runtime_dir
    cp "$1" "$work/kwin_wayland"
    cat >"$work/session.sh" <<SESSION
#!/bin/sh
printf 'DISPLAY=%s\nXAUTHORITY=%s\n' "\$DISPLAY" "\$XAUTHORITY" >"$XDG_RUNTIME_DIR/x"
exec sleep 3600
SESSION
    chmod +x "$work/session.sh"
    QT_QPA_PLATFORM=offscreen "$work/kwin_wayland" --virtual --xwayland --socket wayland-kwin \
        --width 1024 --height 768 --exit-with-session "$work/session.sh" >"$work/kwin.log" 2>&1 &
    pids+=($!)
    wait_wayland_socket || skip "kwin_wayland did not start here"
    wait_x_display kwin_wayland
}
