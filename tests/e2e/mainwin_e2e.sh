#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end, as a person would: a private Xvfb, `mojikoro --dir TMP`, texts put on the
# CLIPBOARD by xclip, the window title read back with xdotool, the end by SIGTERM.
set -euo pipefail
mojikoro=${1:?path to mojikoro}

source "$(dirname "$0")/x_session.sh"
start_xvfb

dir=$work/prog
mkdir "$dir"
"$mojikoro" --dir "$dir" >"$work/mojikoro.log" 2>&1 &
app=$!
pids+=($app)

find_window '^Mojikoro'

# The default settings file, byte for byte, and the word list.
expected=$work/expected.ini
{
  printf '%s\r\n' "[Preferences]" "Window height=1400" "Window width=4800" "Add ESC chars=False" \
    "Always on top=False" "Window position=bottom right" "Auto lookup=False" "AutoFEPoff=False" \
    "AutoGrow=False" "Systemwide hotkey=None" "" "[Dictionaries]" \
    "Dictionary size threshold=200" "Maximum hits=50" "Word list name=MOJIKORO.LST" "Word list=True"
  for n in 1 2 3 4 5 6 7 8 9; do
    printf '%s\r\n' "Dictionary$n=False" "Dictionary$n Path=" "Dictionary$n Description=" \
      "Dictionary$n Encoding="
  done
} >"$expected"
cmp "$expected" "$dir/MOJIKORO.INI" || fail "MOJIKORO.INI is not the default text"
[ -s "$dir/MOJIKORO.LST" ] || fail "no MOJIKORO.LST"
head -c 19 "$dir/MOJIKORO.LST" | grep -qx 'Mojikoro Word List:' || fail "MOJIKORO.LST header"

# Puts bytes on the clipboard as X11 text: legacy bytes as they are (as xclip < mail.txt
# offers them), Unicode text as UTF-8; JIS is 7-bit anyway.
copy() { xclip -selection clipboard -i 2>/dev/null; }

printf '\033$B$3$s$K$A$O\033(B' | copy
title_is "Mojikoro  <<JIS>>" JIS
printf '\033$@F|K\\\033(J' | copy
title_is "Mojikoro  <<Old JIS>>" "old JIS"
printf '\xa4\xa2\xa4\xa4' | copy
title_is "Mojikoro  <<EUC>>" EUC
printf '\x93\xfa\x96\x7b\x8c\xea' | copy
title_is "Mojikoro  <<Shift-JIS>>" Shift_JIS
# 5,001 bytes of JIS: not handled while Ignore large strings is on, and the caption says so.
{ printf '\033$B$"\033(B'; head -c 4993 /dev/zero | tr '\0' a; } | copy
title_is "Mojikoro  <<Large, ignored>>" "5,001 bytes"
printf '\xef\xbd\xb6\xef\xbe\x80\xef\xbd\xb6\xef\xbe\x85' | copy  # ｶﾀｶﾅ in UTF-8
title_is "Mojikoro  <<UTF-8>>" "Unicode text"
printf 'plain ASCII' | copy
title_is "Mojikoro" ASCII

# The end from outside saves the preferences.
kill -TERM "$app"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app" 2>/dev/null && fail "mojikoro did not end on SIGTERM"
grep -q $'^Window height= 1400\r$' "$dir/MOJIKORO.INI" || fail "height not saved with its blank"
grep -q $'^Window width= 4800\r$' "$dir/MOJIKORO.INI" || fail "width not saved with its blank"
grep -q $'^Window position=bottom right\r$' "$dir/MOJIKORO.INI" || fail "corner not saved"
echo "PASS"
