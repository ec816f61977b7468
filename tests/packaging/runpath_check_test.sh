#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The run path check on small programs linked with each kind of run path: the empty and
# relative entries the loader would take from the working directory fail, absolute and
# $ORIGIN entries pass. Usage: runpath_check_test.sh CHECKER CC
set -u
checker=${1:?check-runpath.sh} cc=${2:?C compiler}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo 'int main(void) { return 0; }' >"$work/main.c"
failures=0
# expect pass|fail RUNPATH
expect() {
  local dir=$work/case$((++n))
  mkdir "$dir"
  "$cc" -o "$dir/prog" "$work/main.c" -Wl,--enable-new-dtags "-Wl,-rpath,$2" || { echo "FAIL: cannot link with '$2'"; failures=$((failures + 1)); return; }
  if "$checker" "$dir" >"$dir/log" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$1" ]; then
    echo "FAIL: run path '$2': expected $1, got $got"; cat "$dir/log"; failures=$((failures + 1))
  fi
}
n=0
expect fail ''
expect fail ':::'
expect fail '/usr/lib:'
expect fail ':/usr/lib'
expect fail '/usr/lib::/opt/lib'
expect fail '.'
expect fail 'lib/mojikoro'
expect fail '$ORIGINAL/lib'
expect pass '/usr/lib/mojikoro'
expect pass '$ORIGIN/../lib/mojikoro'
expect pass '$ORIGIN:/opt/lib'
# The same with the older RPATH tag.
dir=$work/rpath && mkdir "$dir"
"$cc" -o "$dir/prog" "$work/main.c" -Wl,--disable-new-dtags -Wl,-rpath,lib
"$checker" "$dir" >/dev/null 2>&1 && { echo "FAIL: a relative RPATH passed"; failures=$((failures + 1)); }
# A directory with no dynamically linked file is an error, not a pass.
mkdir "$work/empty" && echo text >"$work/empty/readme"
"$checker" "$work/empty" >/dev/null 2>&1 && { echo "FAIL: no ELF file passed"; failures=$((failures + 1)); }
[ "$failures" = 0 ] || exit 1
echo "run path check ok"
