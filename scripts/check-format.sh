#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a tracked C or C++ source file differs from the repository's .clang-format;
# with --fix (make format) rewrites those files instead.
set -euo pipefail
mode=(--dry-run -Werror)
[ "${1:-}" = --fix ] && mode=(-i)
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang-format
git ls-files -z -- '*.cpp' '*.h' '*.c' | xargs -0 clang-format "${mode[@]}"
