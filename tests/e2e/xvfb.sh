# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the end-to-end scripts: a display of their own on Xvfb (1600x900x24, no window
# manager), the wait for a program's window on it, screenshots and the text read from them, and
# closing the program's window.

xvfb_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# start_xvfb FIRST [SCREEN]: starts Xvfb on the first free display from :FIRST on, with one
# screen of SCREEN (default 1600x900x24), exports DISPLAY, sets xvfb to the server's process
# id and waits until the display answers. A display that another run took meanwhile (its
# server gives up on the lock) is passed over for the next one. The server writes to xvfb.log
# in the current directory.
start_xvfb() {
  local n="$1" tries
  for tries in $(seq 20); do
    while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
    export DISPLAY=:$n
    Xvfb "$DISPLAY" -screen 0 "${2:-1600x900x24}" -nolisten tcp >xvfb.log 2>&1 &
    # shellcheck disable=SC2034  # the sourcing script stops the server by it
    xvfb=$!
    for _ in $(seq 100); do
      kill -0 "$xvfb" 2>/dev/null || break
      xdotool getdisplaygeometry >/dev/null 2>&1 && break
      sleep 0.1
    done
    # Answered by our own server, which holds the display's lock: done. Else another server
    # took the display first.
    if kill -0 "$xvfb" 2>/dev/null && [[ "$(tr -d ' ' </tmp/.X$n-lock 2>/dev/null)" == "$xvfb" ]]; then
      return 0
    fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    n=$((n + 1))
  done
  echo "no free display for Xvfb from :$1 on" >&2
  return 1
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

# snap IMAGE: a screenshot of the whole display, written to IMAGE.png.
snap() { import -window root "$1.png"; }

# ocr IMAGE X Y W H: prints the text of the client rectangle (X, Y, W, H) of IMAGE.png, the
# window's client area starting at screen (ox, oy), which the sourcing script sets.
ocr() {
  # shellcheck disable=SC2154  # ox and oy are the sourcing script's
  convert-im6 "$1.png" -crop "$4x$5+$(($2 + ox))+$(($3 + oy))" +repage -scale 300% "$1-crop.png"
  tesseract "$1-crop.png" - --psm 7 2>/dev/null | tr -d '\f' | sed '/^$/d' | head -n 1
}

# close_program WINDOW PID_VAR WHAT [LOG]: closes WINDOW as a window manager would and waits up
# to ten seconds for the process whose id the variable named PID_VAR holds to end, then clears
# that variable. Prints "ok: WHAT closed with exit code 0", or a FAIL line (and LOG after a
# non-zero exit code) and returns 1.
close_program() {
  local window="$1" what="$3" log="${4:-}" rc=0
  local -n close_pid="$2"
  python3 "$xvfb_here/x11_close.py" "$window" || return 1
  for _ in $(seq 100); do kill -0 "$close_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$close_pid" 2>/dev/null; then
    echo "FAIL: $what did not end when its window was closed"
    return 1
  fi
  wait "$close_pid" || rc=$?
  close_pid=""
  if [[ $rc -ne 0 ]]; then
    echo "FAIL: $what ended with exit code $rc"
    [[ -z "$log" ]] || cat "$log"
    return 1
  fi
  echo "ok: $what closed with exit code 0"
}

# start_atspi_bus: starts the AT-SPI accessibility bus on the current D-Bus session (the
# registry daemon starts on it when first asked for), sets launcher to its process id and
# waits until the bus answers. The launcher writes to launcher.log in the current directory.
# Prints a FAIL line and returns 1 when the bus did not start.
start_atspi_bus() {
  "${MIRX_ATSPI_LAUNCHER:-/usr/libexec/at-spi-bus-launcher}" --launch-immediately \
    >launcher.log 2>&1 &
  # shellcheck disable=SC2034  # the sourcing script stops the launcher by it
  launcher=$!
  local _
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
      org.a11y.Bus.GetAddress >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "FAIL: the accessibility bus did not start"
  cat launcher.log
  return 1
}
