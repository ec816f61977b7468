#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end under a private Xvfb with openbox, through the program's own menus and keys:
# Done in the Dictionaries dialog leaves an unedited word list byte for byte as it was; Enter
# in either box of Create Word List presses OK and writes the new list's one header line; and
# the system-wide hotkey turned off in Other Options is given back to other programs at OK.
set -u
mojikoro=$1
source "$(dirname "$0")/x_session.sh"
export PATH=/usr/bin:/bin:$PATH
unset DBUS_SESSION_BUS_ADDRESS
start_xvfb 1024x768x24 -dpi 96
start_openbox

mkdir -p "$work/prog"
printf '[Preferences]\r\nSystemwide hotkey=N\r\n' >"$work/prog/MOJIKORO.INI"
printf 'Mojikoro Word List:\r\nneko  cat\r\n' >"$work/prog/MOJIKORO.LST"
cp "$work/prog/MOJIKORO.LST" "$work/list.before"
start_mojikoro "$mojikoro"
main=$wid
sleep 0.5
key_in() { xdotool windowactivate --sync "$1" && sleep 0.2 && xdotool key --clearmodifiers "$2" && sleep 0.3; }

# ---- Done three times on the list, nothing edited ---------------------------------------
for n in 1 2 3; do
    key_in "$main" alt+l
    xdotool key m
    find_window '^Dictionaries$'
    key_in "$wid" alt+d
    wait_for 50 sh -c '! xdotool search --onlyvisible --name "^Dictionaries\$"' ||
        fail "Done $n did not close the Dictionaries dialog"
    cmp -s "$work/list.before" "$work/prog/MOJIKORO.LST" ||
        fail "Done $n changed the unedited list: $(od -c "$work/prog/MOJIKORO.LST" | head)"
done

# ---- Create Word List: Enter presses OK from either box, and is never typed into one ------
key_in "$main" alt+l
xdotool key m
find_window '^Dictionaries$'
dict=$wid
new_list() {
    key_in "$dict" alt+n
    find_window '^Create Word List$'
    sleep 0.3
}
list_created() {
    wait_for 50 sh -c '! xdotool search --onlyvisible --name "^Create Word List\$"' ||
        fail "Enter in the $1 box did not close Create Word List"
    printf 'Mojikoro Word List:  %s\r\n' "$3" | cmp -s - "$work/prog/$2" ||
        fail "Enter in the $1 box: $2 holds $(od -c "$work/prog/$2" 2>&1 | head)"
}
# The name box has the focus when the dialog opens; Tab leads to the description and back.
new_list
xdotool key ctrl+a && xdotool type --delay 50 BIRDS
xdotool key Tab ctrl+a && xdotool type --delay 50 'my birds'
xdotool key Return
list_created description BIRDS.LST 'my birds'
new_list
xdotool key ctrl+a && xdotool type --delay 50 FISH
xdotool key Tab ctrl+a && xdotool type --delay 50 'my fish'
xdotool key shift+Tab Return
list_created name FISH.LST 'my fish'
key_in "$dict" alt+c
wait_for 50 sh -c '! xdotool search --onlyvisible --name "^Dictionaries\$"' ||
    fail "Cancel did not close the Dictionaries dialog"

# ---- the hotkey, held, then turned off at OK ----------------------------------------------
: >"$work/victim.log"
xev -name victim -event keyboard >"$work/victim.log" 2>&1 &
pids+=($!)
wait_for 100 xdotool search --name '^victim$' || fail "victim window did not appear"
victim=$(xdotool search --name '^victim$' | head -1)
ctrl_n_reaches_victim() {
    : >"$work/victim.log"
    key_in "$victim" ctrl+n
    sleep 0.3
    grep -q 'keysym 0x6e, n)' "$work/victim.log"
}
ctrl_n_reaches_victim && fail "Ctrl+N reached another program while Mojikoro holds it"
key_in "$main" alt+o
xdotool key o
find_window '^Other Options$'
opts=$wid
sleep 0.3
# The check box "Set systemwide hotkey" is placed at 240, 1200 twips: 16, 80 pixels at 96 dpi.
xdotool windowactivate --sync "$opts" && sleep 0.2
xdotool mousemove --window "$opts" 40 92 click 1
sleep 0.3
xdotool key Return
wait_for 50 sh -c '! xdotool search --onlyvisible --name "^Other Options\$"' || fail "OK did not hide Other Options"
grep -q $'^Systemwide hotkey=None\r$' "$work/prog/MOJIKORO.INI" || fail "the hotkey was not turned off"
wait_for 20 ctrl_n_reaches_victim || fail "Ctrl+N still held by Mojikoro after OK"
kill -TERM "$app"
wait "$app" 2>/dev/null
echo PASS
