#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The long form of the memory soak (tests/hardening/memory_soak_e2e.sh): COUNT texts (default
# 2,000) alternating small ones and large ones of BYTES (default 100,000) with Ignore large
# strings off; prints the resident memory and open descriptors after the first hundred texts
# and over the last thirty.
# Usage: scripts/bench-soak.sh BUILD_DIR [COUNT [BYTES]]
set -euo pipefail
build=${1:?build dir}
here=$(dirname "$0")
if [ ! -x "$build/app/mojikoro" ] || [ ! -x "$build/tests/hardening/clip_feeder" ]; then
  echo "build mojikoro and clip_feeder in $build first" >&2
  exit 1
fi
MOJIKORO_MEMORY_SOAK_COUNT=${2:-2000} MOJIKORO_MEMORY_SOAK_BYTES=${3:-100000} \
  exec "$here/../tests/hardening/memory_soak_e2e.sh" "$build/app/mojikoro" \
  "$build/tests/hardening/clip_feeder"
