#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program with a read-only MOJIKORO.INI and MOJIKORO.STR, ended by SIGTERM under
# Xvfb: the save leaves both files as they were (same inode, same bytes), says why on
# standard error once per file, shows no box on the way out, and the program ends.
set -euo pipefail
mojikoro=${1:?path to mojikoro}
source "$(dirname "$0")/xvfb_env.sh"

dir=$work/prog
mkdir "$dir"
"$mojikoro" --dir "$dir" >"$work/first.log" 2>&1 &
app=$!
pids+=($app)
wait_window "$app" >/dev/null || fail "no Mojikoro window at the first start"
kill -TERM "$app"
wait "$app" || fail "the first start did not end cleanly"
printf 'stored\x1b\x1b\x1b' >"$dir/MOJIKORO.STR"
# A key whose save is visible: "false" in lower case counts as on and is saved as "True".
sed -i 's/^Add ESC chars=.*/Add ESC chars=false\r/' "$dir/MOJIKORO.INI"
chmod 0444 "$dir/MOJIKORO.INI" "$dir/MOJIKORO.STR"
cp -p "$dir/MOJIKORO.INI" "$work/old.ini"; cp -p "$dir/MOJIKORO.STR" "$work/old.str"
inodes=$(stat -c %i "$dir/MOJIKORO.INI" "$dir/MOJIKORO.STR")

"$mojikoro" --dir "$dir" >"$work/mojikoro.log" 2>&1 &
app=$!
pids+=($app)
wait_window "$app" >/dev/null || fail "no Mojikoro window"
kill -TERM "$app"
wait_for 100 sh -c "! kill -0 $app" || fail "the program did not end after SIGTERM"
wait "$app" || fail "the program ended with status $?"
cmp -s "$dir/MOJIKORO.INI" "$work/old.ini" || fail "MOJIKORO.INI was rewritten"
cmp -s "$dir/MOJIKORO.STR" "$work/old.str" || fail "MOJIKORO.STR was rewritten"
[ "$(stat -c %i "$dir/MOJIKORO.INI" "$dir/MOJIKORO.STR")" = "$inodes" ] || fail "a file was replaced"
for f in MOJIKORO.INI MOJIKORO.STR; do
  [ "$(grep -c "$f is read-only" "$work/mojikoro.log")" = 1 ] || fail "not told once about $f"
done
echo PASS
