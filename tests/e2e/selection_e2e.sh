#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end under a private Xvfb with openbox: the PRIMARY selection (what xterm, mutt and
# Emacs users select rather than copy) is taken only once Options > Watch the selection too
# is checked, and the mark is saved.
set -u
mojikoro=$1
source "$(dirname "$0")/x_session.sh"
start_xvfb
start_openbox
start_mojikoro "$mojikoro"

copy() { xclip -selection clipboard -i 2>/dev/null; }
select_text() { xclip -selection primary -i 2>/dev/null; }
key() { xdotool windowactivate --sync "$wid" && sleep 0.2 && xdotool key --clearmodifiers "$@" && sleep 0.3; }

printf 'plain' | copy
title_is "Mojikoro" "a copy"
# Not watched: a selection leaves the window as it was.
printf '\033$B$3$s\033(B' | select_text
sleep 1
[ "$(xdotool getwindowname "$wid")" = "Mojikoro" ] ||
    fail "a selection was taken unasked: title '$(xdotool getwindowname "$wid")'"

key alt+o w
printf '\033$B$K$A\033(B' | select_text
title_is "Mojikoro  <<JIS>>" "a selection, watched"
printf '\xa4\xa2 one two' | copy
title_is "Mojikoro  <<EUC>>" "a copy beside the watched selection"
# Text selected in the window itself is no arrival: the window keeps its whole text.
key End shift+ctrl+Left
sleep 1
key ctrl+w
got=$(xclip -selection clipboard -o 2>/dev/null)
[ "$got" = "あ one two" ] || fail "the window's own selection replaced its text: '$got'"

kill -TERM "$app"
wait "$app" 2>/dev/null
grep -q $'^Watch selection=True\r$' "$dir/MOJIKORO.INI" || fail "the mark was not saved"
echo PASS
