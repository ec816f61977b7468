#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program killed while it saves: start `mojikoro --dir DIR` under Xvfb, send SIGTERM
# (which saves the settings and the stored strings), then SIGKILL after a random delay of up to
# 300 ms, ROUNDS times (default 40; MOJIKORO_KILL_ROUNDS). After every kill MOJIKORO.INI holds
# each key with its old or its new value and no line more or less, MOJIKORO.STR and the word
# list are whole.
set -euo pipefail
mojikoro=${1:?path to mojikoro}
rounds=${MOJIKORO_KILL_ROUNDS:-40}
source "$(dirname "$0")/xvfb_env.sh"

dir=$work/prog
mkdir "$dir"
# A settings file whose save changes values: "false" in lower case counts as on, so it is saved
# as "True"; an unknown corner is saved as "bottom right". It holds the keys only a save adds
# as an earlier save left them, so the saves rewrite lines and add none.
python3 - "$dir" <<'PY'
import sys
d = sys.argv[1]
lines = ["[Preferences]", "Window height=1400", "Window width=4800", "Add ESC chars=false",
         "Always on top=False", "Window position=middle", "Auto lookup=False", "AutoFEPoff=False",
         "AutoGrow=False", "Systemwide hotkey=None", "Decode mail headers=True",
         "Repair mojibake=True", "Watch selection=False", "", "[Dictionaries]",
         "Dictionary size threshold=200", "Maximum hits=50", "Word list name=MOJIKORO.LST", "Word list=True"]
for n in range(1, 10):
    lines += [f"Dictionary{n}=False", f"Dictionary{n} Path=", f"Dictionary{n} Description=", f"Dictionary{n} Encoding="]
open(d + "/MOJIKORO.INI", "wb").write(("\r\n".join(lines) + "\r\n").encode())
open(d + "/MOJIKORO.STR", "wb").write(b"".join(b"\x1b\x1b\x1b" + bytes([65 + i]) * 30000 for i in range(9)))
open(d + "/MOJIKORO.LST", "wb").write(b"Mojikoro Word List:\r\n" + b"".join(b"entry %d\r\n" % i for i in range(5000)))
PY
cp "$dir/MOJIKORO.INI" "$work/old.ini"; cp "$dir/MOJIKORO.STR" "$work/old.str"; cp "$dir/MOJIKORO.LST" "$work/old.lst"

check() {
  python3 - "$dir" "$work" "$1" <<'PY'
import sys
d, w, r = sys.argv[1:]
def parse(b):
    out, sec = {}, None
    for line in b.split(b"\r\n"):
        s = line.strip()
        if s.startswith(b"[") and s.endswith(b"]"): sec = s[1:-1].lower(); continue
        if b"=" in line: k, v = line.split(b"=", 1); out[(sec, k.strip().lower())] = v.strip()
    return out
try:
    new = open(d + "/MOJIKORO.INI", "rb").read()
except FileNotFoundError:
    sys.exit(f"round {r}: MOJIKORO.INI missing")
old = open(w + "/old.ini", "rb").read()
if new.count(b"\n") != old.count(b"\n"): sys.exit("round %s: MOJIKORO.INI has %d lines" % (r, new.count(b"\n")))
o, n = parse(old), parse(new)
if o.keys() != n.keys(): sys.exit(f"round {r}: keys changed")
allowed = {(b"preferences", b"add esc chars"): {b"false", b"True"},
           (b"preferences", b"window position"): {b"middle", b"bottom right"}}
for k, v in n.items():
    if k in allowed:
        if v not in allowed[k]: sys.exit(f"round {r}: {k} = {v}")
    elif k[1] in (b"window height", b"window width"):
        if not v.isdigit() or int(v) <= 0: sys.exit(f"round {r}: {k} = {v}")
    elif v != o[k]: sys.exit(f"round {r}: {k} = {v}, was {o[k]}")
for f in ("MOJIKORO.STR", "MOJIKORO.LST"):
    if open(d + "/" + f, "rb").read() != open(w + "/old." + f[-3:].lower(), "rb").read():
        sys.exit(f"round {r}: {f} changed")
if n[(b"preferences", b"add esc chars")] == b"True": print("saved")
PY
}

saved=0 written=0
for round in $(seq "$rounds"); do
  "$mojikoro" --dir "$dir" >"$work/mojikoro.log" 2>&1 &
  app=$!
  wait_window "$app" >/dev/null || fail "round $round: no Mojikoro window"
  kill -TERM "$app"
  sleep "0.$(printf '%03d' $((RANDOM % 300)))"
  kill -KILL "$app" 2>/dev/null || saved=$((saved + 1))
  wait "$app" 2>/dev/null || true
  result=$(check "$round") || fail "after kill $round: $result"
  # Back to the old file for the next round, so that every kill can land inside a save.
  [ "$result" = saved ] && { written=$((written + 1)); cp "$work/old.ini" "$dir/MOJIKORO.INI"; }
done
echo "rounds $rounds; the save had reached the settings file in $written; the program had ended by itself in $saved"
[ "$written" -gt 0 ] || fail "no kill came after the settings were written: the delays are too short"
