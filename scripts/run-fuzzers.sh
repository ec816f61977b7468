#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every libFuzzer binary of a fuzz build for a bounded time each, starting from the
# seed corpus kept in tests/corpus/NAME (copied, so the repository's corpus is not changed).
set -euo pipefail
build=${1:?build dir}; seconds=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0; count=0
while IFS= read -r bin; do
  name=$(basename "$bin")
  work=$(mktemp -d)
  [ -d "$root/tests/corpus/$name" ] && cp -r "$root/tests/corpus/$name/." "$work/"
  echo "== $name (${seconds}s)"
  if ! "$bin" -max_total_time="$seconds" -rss_limit_mb=4096 -print_final_stats=1 "$work" 2>"$work.log"; then
    tail -n 40 "$work.log"; status=1
  else
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$work.log" || true
  fi
  rm -rf "$work" "$work.log"
  count=$((count + 1))
done < <(find "$build" -type f -perm -u+x -name 'fuzz_*' | sort)
echo "fuzzers run: $count"
[ "$count" -gt 0 ] || { echo "no fuzz targets were built" >&2; exit 1; }
exit $status
