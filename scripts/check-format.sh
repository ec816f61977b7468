#!/usr/bin/env bash
# Fails when a tracked C or C++ source file differs from the repository's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang-format
git ls-files -z -- '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run -Werror
