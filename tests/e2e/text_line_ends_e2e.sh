#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end under a private Xvfb with openbox: line ends of texts that other programs copy.
# An LF-only text (what X11 programs copy) is shown but not looked up with Auto lookup on;
# a CR CR LF (a wrap mark of older JIS copies) is one line end in the window, which Copy as
# JIS writes as CR LF under its charset target. What other programs paste (the UTF-8 text of
# Copy window and Copy as JIS, a Tk text box's paste) ends its lines with LF.
set -u
mojikoro=$1
source "$(dirname "$0")/x_session.sh"
export PATH=/usr/bin:/bin:$PATH
start_xvfb 1024x768x24 -dpi 96
start_openbox

mkdir -p "$work/prog"
printf '[Preferences]\r\nAuto lookup=True\r\nWindow width=6240\r\nWindow height=1920\r\n' >"$work/prog/MOJIKORO.INI"
start_mojikoro "$mojikoro"
sleep 0.5

title() { xdotool getwindowname "$wid" 2>/dev/null; }
copy_in() { xclip -selection clipboard -i 2>/dev/null; }
hex() { od -An -tx1 -v | tr -s ' \n' ' '; }
clip_bytes() { xclip -selection clipboard -o 2>/dev/null | hex; }
jis_bytes() { xclip -selection clipboard -t 'text/plain;charset=ISO-2022-JP' -o 2>/dev/null | hex; }
# What a Tk program's text box holds after its paste (Tk reads UTF8_STRING).
tk_paste() {
    rm -f "$work/pasted"
    timeout 20 wish "$work/paste.tcl" "$work/pasted" >/dev/null 2>&1
    hex <"$work/pasted"
}
cat >"$work/paste.tcl" <<'EOF'
text .t
pack .t
update
event generate .t <<Paste>>
set out [open [lindex $argv 0] w]
fconfigure $out -translation binary -encoding utf-8
puts -nonewline $out [.t get 1.0 end-1c]
close $out
exit
EOF
key() { xdotool windowactivate --sync "$wid" && sleep 0.2 && xdotool key --clearmodifiers "$1" && sleep 0.3; }

# A one-line text is looked up: Auto lookup is on.
printf 'neko' | copy_in
wait_for 50 sh -c "xdotool getwindowname $wid | grep -q '^Mojikoro Lookup:'" ||
    fail "one-line text not looked up: title '$(title)'"

# Two lines ended by LF alone: shown, not looked up.
printf 'dear\nfriend' | copy_in
title_is Mojikoro "LF text"
key ctrl+w
[ "$(clip_bytes)" = "$(printf 'dear\nfriend' | hex)" ] ||
    fail "Copy window of the LF text: $(clip_bytes)"

# A JIS text with a wrap mark: one line end, which Copy as JIS writes as CR LF in ASCII, the
# same bytes again when the copy has come back.
printf '\033$B$"\033(J ab\r\r\ncd\r\nef' | copy_in
want=$(printf '\033$B$"\033(B ab\r\ncd\r\nef' | hex)
title_is "Mojikoro  <<JIS>>" "JIS text"
key ctrl+j
[ "$(jis_bytes)" = "$want" ] || fail "Copy as JIS of the wrap mark: $(jis_bytes), wanted $want"
lf=$(printf '\033$B$"\033(B ab\ncd\nef' | hex)
[ "$(clip_bytes)" = "$lf" ] || fail "Copy as JIS as UTF-8 text: $(clip_bytes), wanted $lf"
sleep 0.5
key ctrl+j
[ "$(jis_bytes)" = "$want" ] || fail "second Copy as JIS: $(jis_bytes), wanted $want"
key ctrl+w
want=$(printf '\x82\xa0 ab\ncd\nef' | iconv -f CP932 -t UTF-8 | hex)
[ "$(clip_bytes)" = "$want" ] || fail "Copy window of the wrap mark: $(clip_bytes), wanted $want"
[ "$(tk_paste)" = "$want" ] || fail "Tk's paste of Copy window: $(tk_paste), wanted $want"
kill -TERM "$app"
wait "$app" 2>/dev/null
echo PASS
