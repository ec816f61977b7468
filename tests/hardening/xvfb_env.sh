# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the Xvfb scripts here: a work directory, a private Xvfb on a free display and
# cleanup of everything started, by process id.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/x_session.sh"
start_xvfb

# Waits for the main window of process $1; prints its window id.
wait_window() {
  local wid=
  for _ in $(seq 200); do
    wid=$(xdotool search --onlyvisible --pid "$1" --name '^Mojikoro' 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
