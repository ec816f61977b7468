#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program (with its arguments) under a private Xvfb without a window manager.
set -euo pipefail
source "$(dirname "$0")/../../e2e/x_session.sh"
start_xvfb
"$@"
