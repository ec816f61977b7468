#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make lint: shellcheck on the shell scripts (.shellcheckrc) and clang-tidy on the shipped
# C++ code (.clang-tidy), from the compile commands of a configured and built BUILD_DIR (the
# generated tables must exist). Any finding fails.
# Usage: scripts/lint.sh BUILD_DIR [JOBS]
set -euo pipefail
build=$(readlink -f "${1:?build dir}")
jobs=${2:-$(nproc)}
cd "$(dirname "$0")/.."
[ -f "$build/compile_commands.json" ] || { echo "lint: no $build/compile_commands.json (configure first)" >&2; exit 1; }
shellcheck -x scripts/*.sh .ci/run packaging/*.sh
echo "shellcheck: clean"
# Only the shipped code: tests and benchmarks are not held to the list.
git ls-files -z -- '*.cpp' ':!:tests/' ':!:bench/' |
  xargs -0 -P "$jobs" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
echo "clang-tidy: clean"
