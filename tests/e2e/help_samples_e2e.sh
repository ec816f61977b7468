#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The help window and the sample sentences of Help > Converting Japanese, end to end under
# Xvfb and openbox: the help opens beside the main window, not over it, and can be made
# larger; the JIS line and the EUC line are selected by keyboard in its text box and copied
# with Ctrl+C; the main window then names the code in its caption.
# Usage: help_samples_e2e.sh MOJIKORO HELP_CP932_TEXT
set -u
mojikoro=${1:?path to mojikoro}
cp932_text=${2:?path to help_cp932_text}
source "$(dirname "$0")/x_session.sh"

start_xvfb 1280x1024x24
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/run
unset DBUS_SESSION_BUS_ADDRESS
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_openbox

mkdir "$work/prog"
"$mojikoro" --dir "$work/prog" >"$work/mojikoro.log" 2>&1 &
app=$!
pids+=($app)
main=
for _ in $(seq 300); do
  main=$(xdotool search --all --pid "$app" --onlyvisible --name '^Mojikoro' 2>/dev/null | head -n1)
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || fail "no Mojikoro window"
title() { xdotool getwindowname "$main" 2>/dev/null; }

# Help > Converting Japanese through the menu's access keys.
xdotool windowactivate --sync "$main" || fail "cannot activate the main window"
xdotool key --delay 100 alt+h c
help=
for _ in $(seq 150); do
  help=$(xdotool search --all --pid "$app" --onlyvisible --name 'Converting Japanese' 2>/dev/null | head -n1)
  [ -n "$help" ] && break
  sleep 0.1
done
[ -n "$help" ] || fail "Help > Converting Japanese showed no window"
xdotool windowactivate --sync "$help" || fail "cannot activate the help window"
sleep 0.3

# The two windows' rectangles on the screen do not meet.
geometry() {  # geometry WINDOW: "X Y WIDTH HEIGHT"
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}
read -r mx my mw mh < <(geometry "$main")
read -r hx hy hw hh < <(geometry "$help")
if ((hx < mx + mw && mx < hx + hw && hy < my + mh && my < hy + hh)); then
  fail "the help window ($hw x $hh at $hx,$hy) lies over the main window ($mw x $mh at $mx,$my)"
fi
# Larger on request.
xdotool windowsize --sync "$help" $((hw + 120)) $((hh + 90)) || fail "cannot resize the help window"
read -r _ _ hw2 hh2 < <(geometry "$help")
((hw2 == hw + 120 && hh2 == hh + 90)) || fail "the help window stayed $hw2 x $hh2, asked $((hw + 120)) x $((hh + 90))"

# Walks the text box's lines from where the cursor is, copying each, until the clipboard
# holds the wanted bytes; then the main window must name the code.
clip_hex() { xclip -o -selection clipboard 2>/dev/null | od -An -v -tx1 | tr -d ' \n'; }
copy_line_until() {  # copy_line_until HEX CAPTION
  local want=$1 caption=$2 got=
  for _ in $(seq 200); do
    xdotool key --delay 20 Down Home shift+End ctrl+c
    for _ in 1 2 3 4 5; do
      got=$(clip_hex)
      [ -n "$got" ] && break
      sleep 0.05
    done
    if [ "$got" = "$want" ]; then
      wait_for 100 sh -c "[ \"\$(xdotool getwindowname $main)\" = '$caption' ]" ||
        fail "caption '$(title)' after copying the sample, wanted '$caption'"
      return 0
    fi
  done
  fail "no line of the help text copies as $want (last $got)"
}

jis=$(printf '\033$B$3$l$,2>L>4A;z:.$8$j$NF|K\\8l$G$9\033(B' | od -An -v -tx1 | tr -d ' \n')
euc=$(printf '\xa4\xb3\xa4\xec\xa4\xac\xb2\xbe\xcc\xbe\xb4\xc1\xbb\xfa\xba\xae\xa4\xb8\xa4\xea\xa4\xce\xc6\xfc\xcb\xdc\xb8\xec\xa4\xc7\xa4\xb9' |
  "$cp932_text" | od -An -v -tx1 | tr -d ' \n')
[ -n "$euc" ] || fail "help_cp932_text gave nothing"

[ "$(title)" = "Mojikoro" ] || fail "caption '$(title)' before the samples"
xdotool key ctrl+Home
copy_line_until "$jis" "Mojikoro  <<JIS>>"
copy_line_until "$euc" "Mojikoro  <<Repaired: EUC-JP read as Shift-JIS>>"
kill -0 "$app" || fail "mojikoro ended"
echo "help samples ok"
