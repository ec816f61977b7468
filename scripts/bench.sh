#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every benchmark script (scripts/bench-*.sh) against a Release build.
set -euo pipefail
build=${1:?build dir}
for script in "$(dirname "$0")"/bench-*.sh; do
  [ -e "$script" ] || continue
  echo "### $(basename "$script")"
  bash "$script" "$build"
done
