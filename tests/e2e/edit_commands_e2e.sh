#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end, as a person would, under a private Xvfb with openbox and fcitx5 (anthy), on a
# private session bus (run it under dbus-run-session): the window's corner measured from
# outside (also after a start-up message), the window manager's "above" state, Copy as JIS
# and Copy as EUC read back with xclip byte for byte (with the line ends where the window
# wrapped), Copy window, Ctrl+N and Ctrl+I clearing the window and switching the input method
# (fcitx5-remote), and Nyuuryoku taking an always-on-top window out of the above layer until
# the next copy.
# Usage: dbus-run-session -- edit_commands_e2e.sh MOJIKORO_BINARY [corners|commands|all]
#   corners: the four corners only; commands: everything else; all (the default): both.
set -u
mojikoro=$1
part=${2:-all}
source "$(dirname "$0")/x_session.sh"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "run me under dbus-run-session"
export PATH=/usr/bin:/bin:$PATH

# 1024 x 768 pixels at 96 dpi: 15360 x 11520 twips.
# The window manager keeps 40 pixels at the top and 30 at the bottom for panels: the corners
# lie on the work area, 1024 x 698 from (0, 40).
start_xvfb 1024x768x24 -dpi 96
printf '%s\n' '<?xml version="1.0"?>' '<openbox_config xmlns="http://openbox.org/3.4/rc">' \
    '<margins><top>40</top><bottom>30</bottom><left>0</left><right>0</right></margins>' \
    '</openbox_config>' >"$work/rc.xml"
start_openbox "$work/rc.xml"

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$XDG_CONFIG_HOME/fcitx5"
printf '%s\n' '[Groups/0]' 'Name=Default' 'Default Layout=us' 'DefaultIM=anthy' '' \
    '[Groups/0/Items/0]' 'Name=keyboard-us' 'Layout=' '' '[Groups/0/Items/1]' 'Name=anthy' 'Layout=' '' \
    '[GroupOrder]' '0=Default' >"$XDG_CONFIG_HOME/fcitx5/profile"
fcitx5 >"$work/fcitx5.log" 2>&1 &
pids+=($!)
fcitx_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 | grep -q 'boolean true'
}
wait_for 100 fcitx_up || fail "fcitx5 did not start"
sleep 1

app=
wid=
# Starts the program on a settings file holding the given Preferences lines.
start() {
    stop
    local dir=$work/prog
    rm -rf "$dir"; mkdir -p "$dir"
    { printf '[Preferences]\r\n'; for line in "$@"; do printf '%s\r\n' "$line"; done; } >"$dir/MOJIKORO.INI"
    QT_IM_MODULE=fcitx QT_QPA_PLATFORM=xcb "$mojikoro" --dir "$dir" >"$work/mojikoro.log" 2>&1 &
    app=$!
    pids+=($app)
    wid=
    for _ in $(seq 100); do
        wid=$(xdotool search --onlyvisible --name '^Mojikoro' 2>/dev/null | head -n1)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || fail "no Mojikoro window"
    sleep 0.5
}
stop() {
    [ -n "$app" ] || return 0
    kill -TERM "$app" 2>/dev/null
    wait "$app" 2>/dev/null
    app=
}

# The outer frame: the client's position and size plus the window manager's frame extents.
outer() {
    local x y w h l r t b
    x=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left X: *//p')
    y=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left Y: *//p')
    w=$(xwininfo -id "$wid" | sed -n 's/^ *Width: *//p')
    h=$(xwininfo -id "$wid" | sed -n 's/^ *Height: *//p')
    read -r l r t b < <(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
    echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))"
}
# Corner edges within a pixel (twips round to whole pixels).
near() { [ $(( $1 - $2 )) -ge -1 ] && [ $(( $1 - $2 )) -le 1 ]; }
check_corner() {
    local left top right bottom
    read -r left top right bottom < <(outer)
    case $1 in
        "bottom right") near "$right" 1024 && near "$bottom" 738 ;;
        "top right") near "$right" 1024 && near "$top" 40 ;;
        "bottom left") near "$left" 0 && near "$bottom" 738 ;;
        "top left") near "$left" 0 && near "$top" 40 ;;
    esac || fail "corner $1: outer frame $left $top $right $bottom"
}
is_above() { xprop -id "$wid" _NET_WM_STATE | grep -q '_NET_WM_STATE_ABOVE'; }
not_above() { xprop -id "$wid" _NET_WM_STATE >/dev/null && ! is_above; }
title_is() { wait_for 30 sh -c "[ \"\$(xdotool getwindowname $wid)\" = '$1' ]" || fail "title '$(xdotool getwindowname "$wid")', wanted '$1' ($2)"; }
copy_in() { xclip -selection clipboard -i 2>/dev/null; }
clip_bytes() { xclip -selection clipboard -o 2>/dev/null | od -An -tx1 | tr -s ' \n' ' '; }
key() { xdotool windowactivate --sync "$wid" && sleep 0.2 && xdotool key --clearmodifiers "$1" && sleep 0.3; }

# ---- corners, each measured from outside -------------------------------------------------
if [ "$part" != commands ]; then
    # Sizes that fall between whole pixels, and a height below what the menu bar and the
    # text box need: the window is placed by the size it really has, and the size it was
    # given is saved back exactly as read.
    for corner in "bottom right" "top right" "bottom left" "top left"; do
        start "Window position=$corner" "Window width=4807" "Window height=1401"
        check_corner "$corner"
        stop
        grep -q $'^Window height= 1401\r$' "$work/prog/MOJIKORO.INI" &&
            grep -q $'^Window width= 4807\r$' "$work/prog/MOJIKORO.INI" ||
            fail "corner $corner: size not saved as read: $(grep '^Window' "$work/prog/MOJIKORO.INI")"
    done
    # A start-up message (a missing word list) comes before the window is shown: once it is
    # dismissed, the window still fills its corner with its frame, title bar included.
    for corner in "bottom right" "top left"; do
        start "Window position=$corner" "[Dictionaries]" "Word list name=GONE.LST"
        box=$wid
        xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG ||
            fail "corner $corner: no start-up message, window '$(xdotool getwindowname "$box")'"
        xdotool windowactivate --sync "$box" && sleep 0.2 && xdotool key Return
        wait_for 50 sh -c "! xwininfo -id $box | grep -q IsViewable" || fail "the message did not close"
        wid=
        for _ in $(seq 100); do
            wid=$(xdotool search --onlyvisible --name '^Mojikoro' 2>/dev/null | grep -vx "$box" | head -n1)
            [ -n "$wid" ] && break
            sleep 0.1
        done
        [ -n "$wid" ] || fail "corner $corner: no Mojikoro window after the message"
        sleep 0.5
        check_corner "$corner"
    done
fi
if [ "$part" = corners ]; then
    stop
    echo PASS
    exit 0
fi

# ---- always on top from the settings; Nyuuryoku leaves the layer, a copy returns to it -----
start "Always on top=True"
wait_for 30 is_above || fail "Always on top=True: not above"
printf 'abc' | copy_in
title_is "Mojikoro" "ASCII arrival"
key ctrl+n
wait_for 30 not_above || fail "Nyuuryoku left the window above"
wait_for 30 sh -c '[ "$(fcitx5-remote)" = 2 ]' || fail "Nyuuryoku: fcitx5-remote $(fcitx5-remote)"
key ctrl+i
wait_for 30 sh -c '[ "$(fcitx5-remote)" = 1 ]' || fail "Input: fcitx5-remote $(fcitx5-remote)"
key ctrl+j
wait_for 30 is_above || fail "Copy as JIS did not make the window topmost again"
start "Always on top=False"
not_above || fail "Always on top=False: above"

# ---- Copy as JIS, Copy as EUC, Copy window ----------------------------------------------
start "Window width=4800" "Window height=1400"
# Shift_JIS "日本語" arrives as Unicode text, as another program would put it.
printf '\x93\xfa\x96\x7b\x8c\xea' | iconv -f CP932 -t UTF-8 | copy_in
title_is "Mojikoro  <<UTF-8>>" "Shift_JIS arrival"
key ctrl+j
[ "$(clip_bytes)" = " 1b 24 42 46 7c 4b 5c 38 6c 1b 28 42 " ] || fail "Copy as JIS: $(clip_bytes)"
title_is "Mojikoro  <<JIS>>" "the JIS copy taken back"
# The window shows the JIS copy decoded: the same Shift_JIS text.
key ctrl+w
want=$(printf '\x93\xfa\x96\x7b\x8c\xea' | iconv -f CP932 -t UTF-8 | od -An -tx1 | tr -s ' \n' ' ')
[ "$(clip_bytes)" = "$want" ] || fail "Copy window: $(clip_bytes)"
# EUC bytes cross the clipboard as the CP932 characters they spell; the EUC of "あいう"
# spells three half-width katakana pairs, which iconv can show too.
printf '\x82\xa0\x82\xa2\x82\xa4' | iconv -f CP932 -t UTF-8 | copy_in
title_is "Mojikoro  <<UTF-8>>" "kana arrival"
sleep 0.5  # the caption was already this one
key ctrl+e
want=$(printf '\xa4\xa2\xa4\xa4\xa4\xa6' | iconv -f CP932 -t UTF-8 | od -An -tx1 | tr -s ' \n' ' ')
[ "$(clip_bytes)" = "$want" ] || fail "Copy as EUC: $(clip_bytes), wanted $want"

# A kanji text longer than the window is wide: Copy as JIS breaks it where the window wraps.
# Without the breaks it is exactly the one-line conversion.
long=$(printf '\x93\xfa\x96\x7b%.0s' $(seq 40))
printf '%s' "$long" | iconv -f CP932 -t UTF-8 | copy_in
title_is "Mojikoro  <<UTF-8>>" "long arrival"
key ctrl+j
got=$(xclip -selection clipboard -t 'text/plain;charset=ISO-2022-JP' -o 2>/dev/null | od -An -tx1 -v | tr -s ' \n' ' ')
case "$got" in *" 1b 28 42 0d 0a 1b 24 42 "*) ;; *) fail "no wrap mark in the JIS copy: $got" ;; esac
joined=$(printf '%s' "$got" | sed 's/ 1b 28 42 0d 0a 1b 24 42//g')
want=" 1b 24 42$(printf ' 46 7c 4b 5c%.0s' $(seq 40)) 1b 28 42 "
[ "$joined" = "$want" ] || fail "JIS copy without its wrap marks: $joined"

# ---- Ctrl+N and Ctrl+I clear the window ----------------------------------------------------
printf '\033$B$3$s$K$A$O\033(B' | copy_in
title_is "Mojikoro  <<JIS>>" "JIS arrival"
key ctrl+n
title_is "Mojikoro" "Nyuuryoku"
key ctrl+w
[ -z "$(xclip -selection clipboard -o 2>/dev/null)" ] || fail "Nyuuryoku left text in the window"
printf '\033$B$3$s$P$s$O\033(B' | copy_in
title_is "Mojikoro  <<JIS>>" "second JIS arrival"
key ctrl+i
title_is "Mojikoro" "Input"
key ctrl+w
[ -z "$(xclip -selection clipboard -o 2>/dev/null)" ] || fail "Input left text in the window"
stop
echo PASS
