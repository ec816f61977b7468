#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# mojikoro's own command line is read before any display is opened: help, version and
# mistakes answer with no X server (and no Qt platform) at all.
# Usage: command_line_test.sh MOJIKORO
set -u
mojikoro=${1:?path to mojikoro}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# run ARGS...: sets $status, $out and $err, with no display and no way to open one.
run() {
  local tmp
  tmp=$(mktemp -d)
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$mojikoro" "$@" >"$tmp/out" 2>"$tmp/err"
  status=$?
  out=$(cat "$tmp/out") err=$(cat "$tmp/err")
  rm -rf "$tmp"
}
try_line="Try 'mojikoro --help'."

# expect_error REASON ARGS...: one line naming the mistake, where the help is, status 2.
expect_error() {
  local reason=$1
  shift
  run "$@"
  [ "$status" = 2 ] || fail "$*: status $status, not 2"
  [ -z "$out" ] || fail "$*: wrote to standard output: $out"
  [ "$err" = "mojikoro: $reason"$'\n'"$try_line" ] || fail "$*: standard error was: $err"
}
expect_error "unknown option --bogus" --bogus
expect_error "unknown option -x" --dir /nonexistent -x
expect_error "--dir needs a directory" --dir
expect_error "--input and --nyuuryoku cannot be given together" --input --dir /x --nyuuryoku
# Qt's own options, with their values, are passed over; a mistake after them still counts.
expect_error "unknown option --bogus" -platform offscreen -reverse --style=fusion --bogus

for help in --help -h "-style fusion --help"; do
  # shellcheck disable=SC2086
  run $help
  [ "$status" = 0 ] || fail "$help: status $status"
  [[ $out == "Usage: mojikoro "* ]] || fail "$help: no usage on standard output: $out"
  [ -z "$err" ] || fail "$help: standard error was: $err"
done
run --version
[ "$status" = 0 ] && [[ $out == "mojikoro "[0-9]* ]] || fail "--version: status $status, output $out"

[ "$failures" = 0 ] || exit 1
echo "command line ok"
