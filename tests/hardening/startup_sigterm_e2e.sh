#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A request to end while a start-up message box is open: start `mojikoro --dir DIR` under
# Xvfb with settings that make start-up show its message boxes (a word list named by a
# Windows path, a missing dictionary), wait for the first box, send SIGTERM (or SIGHUP, as
# at a session's end). The program must end at once with status 0, show no further box, and
# have saved once: the preferences it had read stay, and what start-up changed is written.
set -euo pipefail
mojikoro=${1:?path to mojikoro}
source "$(dirname "$0")/xvfb_env.sh"

# write_settings DIR WORDLIST DICT: settings whose save is visible ("false" in lower case
# counts as on and is saved as "True"), a width of our own, and the given word list name
# and dictionary 1 path.
write_settings() {
  python3 - "$@" <<'PY'
import sys
d, wordlist, dict1 = sys.argv[1:]
lines = ["[Preferences]", "Window height=1400", "Window width=4800", "Add ESC chars=false",
         "Always on top=False", "Window position=top left", "Auto lookup=False", "AutoFEPoff=False",
         "AutoGrow=False", "Systemwide hotkey=None", "", "[Dictionaries]",
         "Dictionary size threshold=200", "Maximum hits=50", "Word list name=" + wordlist,
         "Word list=True", "Dictionary1=" + ("True" if dict1 else "False"), "Dictionary1 Path=" + dict1,
         "Dictionary1 Description=", "Dictionary1 Encoding="]
for n in range(2, 10):
    lines += [f"Dictionary{n}=False", f"Dictionary{n} Path=", f"Dictionary{n} Description=", f"Dictionary{n} Encoding="]
open(d + "/MOJIKORO.INI", "wb").write(("\r\n".join(lines) + "\r\n").encode())
PY
}
# The visible windows of the process (a start-up box is all there is before the window).
boxes() { xdotool search --onlyvisible --pid "$1" --name '^Mojikoro' 2>/dev/null | wc -l; }
has_box() { [ "$(boxes "$1")" -ge 1 ]; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# run_case NAME SIGNAL WORDLIST DICT
run_case() {
  local name=$1 sig=$2 dir=$work/$1
  mkdir "$dir"
  write_settings "$dir" "$3" "$4"
  "$mojikoro" --dir "$dir" >"$work/$name.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  wait_for 300 has_box "$pid" || fail "$name: no start-up message box"
  kill "-$sig" "$pid"
  wait_for 100 ended "$pid" || fail "$name: still running 10 s after SIG$sig with a start-up box open"
  local rc=0
  wait "$pid" || rc=$?
  [ "$rc" = 0 ] || fail "$name: ended with status $rc"
  local ini
  ini=$(tr -d '\r' <"$dir/MOJIKORO.INI")
  grep -qx 'Add ESC chars=True' <<<"$ini" || fail "$name: the preferences were not saved"
  grep -qx 'Window width= *4800' <<<"$ini" || fail "$name: the width read at start was lost: $(grep width <<<"$ini")"
  grep -qx 'Window position=top left' <<<"$ini" || fail "$name: the corner read at start was lost"
  grep -qx 'Word list name=MOJIKORO.LST' <<<"$ini" || fail "$name: the word list start-up chose was not saved"
  echo "$name: ended and saved once"
}

run_case missing_word_list TERM 'C:\MOJIKORO\MYWORDS.LST' ''
run_case missing_dictionary TERM MOJIKORO.LST /nonexistent/EDICT
run_case both_boxes_session_end HUP 'C:\MOJIKORO\MYWORDS.LST' /nonexistent/EDICT
echo "start-up sigterm ok"
