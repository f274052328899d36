# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the end-to-end scripts: a display of their own on Xvfb (1600x900x24, no window
# manager) and the wait for a program's window on it.

# start_xvfb FIRST: starts Xvfb on the first free display from :FIRST on, exports DISPLAY, sets
# xvfb to the server's process id and waits until the display answers. The server writes to
# xvfb.log in the current directory.
start_xvfb() {
  local n="$1"
  while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
  export DISPLAY=:$n
  Xvfb "$DISPLAY" -screen 0 1600x900x24 -nolisten tcp >xvfb.log 2>&1 &
  # shellcheck disable=SC2034  # the sourcing script stops the server by it
  xvfb=$!
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
}

# find_window NAME: prints the id of the first visible window whose name matches the regular
# expression NAME, waiting up to ten seconds for it; prints nothing when none appeared.
find_window() {
  local w=""
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [[ -n "$w" ]] && break
    sleep 0.1
  done
  echo "$w"
}
