#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The mojibake repair end to end: a private Xvfb with openbox, `mojikoro --dir TMP`, broken
# Japanese put on the CLIPBOARD by xclip as another program would hold it (Unicode), the
# caption read with xdotool, the window's text copied out with Copy window (Ctrl+W), the
# option turned off from the menu and saved at the end.
set -euo pipefail
mojikoro=${1:?path to mojikoro}

source "$(dirname "$0")/x_session.sh"
start_xvfb
start_openbox

start_mojikoro "$mojikoro"
grep -q 'Repair mojibake' "$dir/MOJIKORO.INI" && fail "the default settings file names the new key"

copy_in() { xclip -selection clipboard -i 2>/dev/null; }
clip_text() { xclip -selection clipboard -o 2>/dev/null; }
key() { xdotool windowactivate --sync "$wid" && sleep 0.2 && xdotool key --clearmodifiers "$@" && sleep 0.3; }

# A Shift_JIS text read as Windows-1252, as a Windows program would have shown it.
japanese='これは本当です。会議の資料を送ります。'
printf '%s' "$japanese" | iconv -f UTF-8 -t CP932 | python3 -c '
import sys
data = sys.stdin.buffer.read()
sys.stdout.write("".join(bytes([b]).decode("cp1252") if b not in (0x81, 0x8D, 0x8F, 0x90, 0x9D)
                         else chr(b) for b in data))' | copy_in
title_is "Mojikoro  <<Repaired: Shift-JIS read as Windows-1252>>" "Shift_JIS read as Windows-1252"
key ctrl+w
wait_for 30 sh -c "[ \"\$(xclip -selection clipboard -o 2>/dev/null)\" = '$japanese' ]" ||
  fail "Copy window gave '$(clip_text)', wanted '$japanese'"

# UTF-8 read as ISO-8859-1: every byte above 0x7F as its own character.
printf '%s' "$japanese" | iconv -f ISO-8859-1 -t UTF-8 | copy_in
title_is "Mojikoro  <<Repaired: UTF-8 read as ISO-8859-1>>" "UTF-8 read as ISO-8859-1"

# Clean text is left as it is, every letter kept; EUC read as CP932 is repaired.
printf 'Müller, café' | copy_in
title_is "Mojikoro  <<UTF-8>>" "a clean Western text"
key ctrl+w
wait_for 30 sh -c "[ \"\$(xclip -selection clipboard -o 2>/dev/null)\" = 'Müller, café' ]" ||
  fail "Copy window gave '$(clip_text)', wanted 'Müller, café'"
printf '\xa4\xa2\xa4\xa4\xa4\xa6' | iconv -f CP932 -t UTF-8 | copy_in
title_is "Mojikoro  <<Repaired: EUC-JP read as Shift-JIS>>" "EUC read as CP932"

# Options > Repair mojibake off: the clipboard is taken again, now as the characters it holds.
printf '%s' "$japanese" | iconv -f ISO-8859-1 -t UTF-8 | copy_in
title_is "Mojikoro  <<Repaired: UTF-8 read as ISO-8859-1>>" "before the toggle"
key alt+o r
title_is "Mojikoro  <<UTF-8>>" "the same text with the repair off"

kill -TERM "$app"
wait_for 100 sh -c "! kill -0 $app" || fail "mojikoro did not end on SIGTERM"
grep -q $'^Repair mojibake=False\r$' "$dir/MOJIKORO.INI" || fail "Repair mojibake not saved"
echo "PASS"
