#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clipboard between Mojikoro and another program, under a private Xvfb with openbox, with
# xclip as the other program: legacy bytes put on the clipboard as they are (UTF8_STRING that
# is not UTF-8, STRING, the text/plain;charset=... targets) are classified and decoded; Copy
# as EUC and Copy as JIS offer the real bytes under their charset beside the UTF-8 form, and
# STRING only as Latin-1 text (the 7-bit JIS bytes, never the EUC bytes); Copy window offers no
# STRING for Japanese rather than "?".
# Usage: clipboard_xclip_e2e.sh MOJIKORO MOJICONV
set -euo pipefail
mojikoro=${1:?mojikoro} mojiconv=${2:?mojiconv}

source "$(dirname "$0")/x_session.sh"
start_xvfb
start_openbox

"$mojikoro" --dir "$work" >"$work/mojikoro.log" 2>&1 &
pids+=($!)
find_window '^Mojikoro'

out() { xclip -selection clipboard -o -t "$1" 2>/dev/null; }
# key KEYS: the window's own shortcut, then a moment for the copy to be taken.
key() {
  xdotool windowfocus --sync "$wid"
  xdotool key --window "$wid" "$1"
  sleep 0.3
}

# In: the EUC bytes of a mail, as `xclip < mail.txt` offers them (UTF8_STRING, not UTF-8).
printf '\xa4\xb3\xa4\xf3\xa4\xcb\xa4\xc1\xa4\xcf\r\n' >"$work/mail-in-euc.txt"
xclip -selection clipboard -i <"$work/mail-in-euc.txt"
title_is "Mojikoro  <<EUC>>" "EUC bytes under UTF8_STRING"
printf '\x93\xfa\x96\x7b\x8c\xea' | xclip -selection clipboard -i -t STRING
title_is "Mojikoro  <<Shift-JIS>>" "Shift_JIS bytes under STRING"
printf '\033$B$3$s$K$A$O\033(B' | xclip -selection clipboard -i -t 'text/plain;charset=ISO-2022-JP'
title_is "Mojikoro  <<JIS>>" "JIS bytes under their charset"
# The window shows こんにちは now.

# Out: Copy as EUC.
key ctrl+e
title_is "Mojikoro  <<EUC>>" "Copy as EUC taken back"
printf 'こんにちは' | "$mojiconv" encode --euc >"$work/expected-euc"
out TARGETS >"$work/targets"
grep -qx 'text/plain;charset=EUC-JP' "$work/targets" || fail "no EUC-JP target: $(cat "$work/targets")"
grep -qx 'UTF8_STRING' "$work/targets" || fail "no UTF8_STRING target"
out 'text/plain;charset=EUC-JP' | cmp - "$work/expected-euc" || fail "EUC-JP target"
# A program asking for plain text would show EUC bytes as Latin-1 letters.
out STRING >/dev/null && fail "Copy as EUC offers its bytes as STRING: $(out STRING | od -c | head -n 2)"
grep -qx STRING "$work/targets" && fail "STRING listed for Copy as EUC"
# The UTF-8 form as always: the bytes read as the host code page.
[ "$(out UTF8_STRING | wc -c)" -gt 10 ] ||
  fail "no UTF-8 form of Copy as EUC"

# Out: Copy as JIS.
key ctrl+j
title_is "Mojikoro  <<JIS>>" "Copy as JIS taken back"
printf 'こんにちは' | "$mojiconv" encode --jis >"$work/expected-jis"
out TARGETS | grep -qx 'text/plain;charset=ISO-2022-JP' || fail "no ISO-2022-JP target"
out 'text/plain;charset=ISO-2022-JP' | cmp - "$work/expected-jis" || fail "ISO-2022-JP target"
out STRING | cmp - "$work/expected-jis" || fail "STRING of Copy as JIS"
out UTF8_STRING | cmp - "$work/expected-jis" || fail "UTF8_STRING of Copy as JIS (7-bit)"

# Out: Copy window gives UTF-8 and refuses STRING rather than "?".
key ctrl+w
[ "$(out UTF8_STRING)" = "こんにちは" ] || fail "Copy window UTF8_STRING: $(out UTF8_STRING)"
out STRING >/dev/null && fail "Copy window offers STRING for Japanese: $(out STRING)"
out TARGETS | grep -qx STRING && fail "STRING listed for a Japanese Copy window"

# In: Unicode text beyond CP932 and half-width katakana, as another program copies it. It is
# shown as it is and comes back so on Copy window.
text='ﾊﾟｿｺﾝの~/tmp と Müller 😀'
printf '%s' "$text" | xclip -selection clipboard -i
title_is "Mojikoro  <<UTF-8>>" "Unicode text"
key ctrl+w
[ "$(out UTF8_STRING)" = "$text" ] || fail "Copy window of Unicode text: $(out UTF8_STRING)"
# Out: Copy as JIS as a mail reader reads it back (Python's codec), ending in ASCII; the
# message says what it wrote otherwise.
key ctrl+j
wait_for 50 sh -c "xdotool search --name '^Mojikoro\$' | grep -vqx $wid" ||
  fail "no message after a Copy as JIS of half-width katakana"
out 'text/plain;charset=ISO-2022-JP' >"$work/copy.jis"
got=$(python3 -c 'import sys; print(open(sys.argv[1], "rb").read().decode("iso2022_jp"))' \
  "$work/copy.jis")
[ "$got" = 'パソコンの~/tmp と M?ller ?' ] || fail "Copy as JIS read back as '$got'"
python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); i = d.rfind(b"\x1b")
sys.exit(0 if i < 0 or d[i:i + 3] == b"\x1b(B" else 1)' "$work/copy.jis" ||
  fail "Copy as JIS does not end in ASCII: $(od -An -tx1 "$work/copy.jis" | tr -d '\n')"
xdotool key Return
echo PASS
