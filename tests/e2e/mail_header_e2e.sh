#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end, as a person would: under a private Xvfb with openbox, a Subject line in MIME
# encoded words put on the CLIPBOARD by xclip shows in Japanese with the mail-header caption
# (read back through Copy window), and Edit > Copy as mail header, chosen by its access keys,
# puts the encoded value back on the clipboard. A whole JIS message (header lines, an empty
# line, the body) shows with its Subject and its body both in Japanese.
set -euo pipefail
mojikoro=${1:?path to mojikoro}

source "$(dirname "$0")/x_session.sh"
start_xvfb
start_openbox

start_mojikoro "$mojikoro"

copy() { xclip -selection clipboard -i 2>/dev/null; }
clip() { xclip -selection clipboard -o 2>/dev/null; }
key() { xdotool windowactivate --sync "$wid" && sleep 0.2 && xdotool key --clearmodifiers "$1" && sleep 0.3; }
clip_is() {
  local got=
  for _ in $(seq 40); do
    got=$(clip || true)
    [ "$got" = "$1" ] && return 0
    sleep 0.05
  done
  fail "clipboard '$got', wanted '$1' ($2)"
}

# 会議のお知らせ, folded the way a mail program writes a long Subject.
subject='Subject: =?ISO-2022-JP?B?GyRCMnE1RCROGyhC?=
 =?ISO-2022-JP?B?GyRCJCpDTiRpJDsbKEI=?='
printf '%s' "$subject" | copy
title_is "Mojikoro  <<Mail header>>" "encoded Subject"
key ctrl+w
clip_is "Subject: 会議のお知らせ" "the window's text"
title_is "Mojikoro  <<UTF-8>>" "the window's own copy"

# Edit > Copy as mail header: the value in one ISO-2022-JP word, taken back as a header.
key alt+e
xdotool key --clearmodifiers h
clip_is "Subject: =?ISO-2022-JP?B?GyRCMnE1RCROJCpDTiRpJDsbKEI=?=" "Copy as mail header"
title_is "Mojikoro  <<Mail header>>" "the encoded copy taken back"

# A whole message as a mail program's source view copies it: 会議のお知らせ in the Subject,
# 明日です in the JIS body.
printf 'From: a@example.org\r\nSubject: =?ISO-2022-JP?B?GyRCMnE1RCROJCpDTiRpJDsbKEI=?=\r\n\r\n\033$BL@F|$G$9\033(B\r\n' | copy
title_is "Mojikoro  <<JIS>>" "a whole JIS message"
key ctrl+w
clip_is "From: a@example.org
Subject: 会議のお知らせ

明日です" "the whole message in the window"
echo "PASS"
