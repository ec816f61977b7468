#!/usr/bin/env bash
# Runs a test program (with its arguments) under a private Xvfb without a window manager.
set -euo pipefail
source "$(dirname "$0")/../../e2e/x_session.sh"
start_xvfb
"$@"
