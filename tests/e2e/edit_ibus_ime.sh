#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end with the real IBus and ibus-anthy on a private session bus (run it under
# dbus-run-session): a Qt text window opens the input method through the program's
# input-method service (the global engine becomes anthy) and closes it (the keyboard
# layout's engine), once with the engines of IBus's preload-engines and once, on GNOME,
# with those of GNOME's input sources. IBus is found by its address file, as a desktop
# leaves it.
# Usage: dbus-run-session -- edit_ibus_ime.sh PROBE_BINARY
set -u
probe=$1
source "$(dirname "$0")/x_session.sh"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "run me under dbus-run-session"
# Debian's tools come first (ibus-anthy is written in Python), whatever else is on PATH.
export PATH=/usr/bin:/bin:$PATH
command -v ibus-daemon >/dev/null || fail "ibus is not installed (make test-deps)"
command -v gsettings >/dev/null || fail "gsettings is not installed (make test-deps)"

# IBus with a home of its own, its settings in a key file instead of dconf.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export GSETTINGS_BACKEND=keyfile
unset IBUS_ADDRESS DISPLAY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP
mkdir -p "$XDG_CONFIG_HOME"
ibus-daemon --xim=false --panel=disable --daemonize=false >"$work/ibus.log" 2>&1 &
pids+=($!)
wait_for 200 sh -c 'ibus list-engine | grep -q "^ *anthy "' || fail "IBus has no anthy engine"

engine() { ibus engine 2>/dev/null; }
# run_probe CASE: opens and closes through the probe, checking IBus's global engine.
run_probe() {
    rm -f "$work/in" "$work/probe.log"
    mkfifo "$work/in"
    QT_QPA_PLATFORM=offscreen "$probe" <"$work/in" >"$work/probe.log" 2>&1 &
    pids+=($!)
    exec 3>"$work/in"
    wait_for 100 grep -q '^window ' "$work/probe.log" || fail "$1: probe did not start"
    echo open >&3
    wait_for 50 grep -q '^state ' "$work/probe.log" || fail "$1: no state after opening"
    grep -q '^state open' "$work/probe.log" || fail "$1: the service does not report open: $(cat "$work/probe.log")"
    [ "$(engine)" = anthy ] || fail "$1: IBus's engine is '$(engine)' after opening"
    echo close >&3
    wait_for 50 grep -q '^state closed' "$work/probe.log" || fail "$1: the service does not report closed: $(cat "$work/probe.log")"
    [ "$(engine)" = xkb:us::eng ] || fail "$1: IBus's engine is '$(engine)' after closing"
    echo quit >&3
    exec 3>&-
}

gsettings set org.freedesktop.ibus.general preload-engines "['xkb:us::eng', 'anthy']" ||
    fail "gsettings could not set IBus's preload-engines"
run_probe "preload-engines"

# GNOME: its input sources name the engines; IBus's own list has no Japanese engine.
gsettings set org.freedesktop.ibus.general preload-engines "['xkb:us::eng']" ||
    fail "gsettings could not set IBus's preload-engines"
gsettings set org.gnome.desktop.input-sources sources "[('xkb', 'us'), ('ibus', 'anthy')]" ||
    fail "gsettings could not set GNOME's input sources"
ibus engine xkb:us::eng
XDG_CURRENT_DESKTOP=GNOME run_probe "GNOME's input sources"
echo PASS
