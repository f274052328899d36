#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The demo on X11 under Xvfb (no window manager) on screens where its stored place would put
# it past the right edge: 1280 pixels wide, and 2560 wide at scale factor 2 (1280 of Qt's
# logical pixels). The window stays on the screen, moved left only as far as needed; its
# stored top and its size stay, as does its place on a 1600-pixel screen. Read back with
# xdotool and a screenshot of the window's top-right corner.
# Usage: demo_on_screen.sh DEMO WORKDIR
set -euo pipefail
demo="$(realpath "$1")"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work"
cd "$work"

# shellcheck source-path=SCRIPTDIR source=xvfb.sh
source "$here/xvfb.sh"
xvfb=""
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
unset QT_QPA_PLATFORM

# The stored frame: Left 421, Top 112, 921 x 309 (Qt's logical pixels).
fails=0
# check SCREEN FACTOR X Y W H: the window's place and size in device pixels.
check() {
  local screen="$1" factor="$2" want="$3 $4 $5 $6"
  start_xvfb 120 "$screen"
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$factor" "$demo" >"demo-$screen.log" 2>&1 &
  app_pid=$!
  local window
  window=$(find_window '^Form1$')
  if [[ -z "$window" ]]; then
    echo "FAIL: $screen at $factor: the demo's window did not appear"
    cat "demo-$screen.log"
    fails=$((fails + 1))
  else
    sleep 0.5
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    if [[ "$X $Y $WIDTH $HEIGHT" == "$want" ]]; then
      echo "ok: $screen at scale $factor: the window at $X,$Y size ${WIDTH}x$HEIGHT"
    else
      echo "FAIL: $screen at scale $factor: the window at $X,$Y size ${WIDTH}x$HEIGHT, not $want"
      fails=$((fails + 1))
    fi
    # The window's own face (clBtnFace) is on the screen at its top-right corner.
    snap "screen-$screen"
    local corner
    corner=$(convert-im6 "screen-$screen.png" -crop "1x1+$((X + WIDTH - 3))+$((Y + 3))" \
      -format '%[hex:p{0,0}]' info:)
    if [[ "$corner" == F0F0F0* ]]; then
      echo "ok: $screen at scale $factor: the window's top-right corner is on the screen"
    else
      echo "FAIL: $screen at scale $factor: the screen shows $corner at the window's corner"
      fails=$((fails + 1))
    fi
    close_program "$window" app_pid "the demo" "demo-$screen.log" || fails=$((fails + 1))
  fi
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  app_pid=""
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
}

check 1600x900x24 1 421 112 921 309
check 1280x800x24 1 359 112 921 309
check 2560x1440x24 2 718 224 1842 618
[[ $fails -eq 0 ]] || { echo "$fails checks failed"; exit 1; }
echo "the demo stays on its screen"
