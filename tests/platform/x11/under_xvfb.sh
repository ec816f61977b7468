#!/usr/bin/env bash
# Runs a test program (with its arguments) under a private Xvfb without a window manager.
# -noreset: the server would otherwise reset whenever its last client leaves, between two
# tests, and refuse the next test's connection while it does.
set -euo pipefail
source "$(dirname "$0")/../../e2e/x_session.sh"
start_xvfb 1024x768x24 -noreset
"$@"
