#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the gallery under Xvfb (1600x900x24, no window manager), drives its wheels with the
# keyboard, the mouse wheel and drags through xdotool, and reads the results back from the
# gallery's labels with ImageMagick and tesseract.
# Usage: gallery_e2e.sh GALLERY WORKDIR
set -euo pipefail
gallery="$(realpath "$1")"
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
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb 110

unset QT_QPA_PLATFORM
QT_QPA_PLATFORM=xcb "$gallery" >gallery.log 2>&1 &
app_pid=$!
window=$(find_window '^Gallery$')
[[ -n "$window" ]] || { echo "FAIL: the gallery's window did not appear"; cat gallery.log; exit 1; }
sleep 0.5
# Without a window manager nothing gives the window the keyboard: ask for it.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 0.3

# The window lands at its stored place with no frame: client (x, y) is screen (200+x, 100+y).
ox=200
oy=100
fails=0
# label NAME -> the client rectangle of the gallery's label NAME
label() {
  case "$1" in
    horizontal) echo "12 116 300 26" ;;
    vertical) echo "12 148 300 26" ;;
    drag) echo "12 180 360 26" ;;
    focus) echo "12 212 300 26" ;;
  esac
}
# expect LABEL WANT WHAT: reads the label until it shows WANT, for a few seconds at most.
expect() {
  local got try
  for try in $(seq 10); do
    snap shot
    # shellcheck disable=SC2046
    got=$(ocr shot $(label "$1"))
    [[ "$got" == "$2" ]] && break
    sleep 0.3
  done
  if [[ "$got" != "$2" ]]; then
    echo "FAIL: $3: read '$got', expected '$2'"
    cp shot.png "fail-$fails.png"
    fails=$((fails + 1))
  else
    echo "ok: $3 ('$got')"
  fi
}
key() { xdotool key --window "$window" "$@"; sleep 0.3; }
to() { xdotool mousemove $(($1 + ox)) $(($2 + oy)); sleep 0.1; }
# drag X Y DX DY [hold]: left-button drag in one-pixel steps; "hold" keeps the button down.
drag() {
  local x=$(($1 + ox)) y=$(($2 + oy)) i steps
  xdotool mousemove "$x" "$y" mousedown 1
  sleep 0.1
  steps=$(( ${3#-} > ${4#-} ? ${3#-} : ${4#-} ))
  for ((i = 1; i <= steps; i++)); do
    xdotool mousemove $((x + $3 * i / steps)) $((y + $4 * i / steps))
  done
  sleep 0.2
  if [[ "${5:-}" != hold ]]; then
    xdotool mouseup 1
    sleep 0.3
  fi
}

expect focus "focus reset" "the reset button has the focus at start"
expect horizontal "horizontal 0" "horizontal wheel at start"
key Tab
expect focus "focus horizontal" "Tab moves the focus to the horizontal wheel"
key Right
expect horizontal "horizontal 1" "Right turns it one position"
key Prior
expect horizontal "horizontal 11" "Page Up turns it a page"
key Tab
expect focus "focus vertical" "Tab moves on to the vertical wheel"
key Up Up
expect vertical "vertical 2" "Up twice"

# The mouse wheel over the vertical wheel: three notches up, one down.
to 500 142
xdotool click 4 click 4 click 4
sleep 0.3
expect vertical "vertical 5" "wheel button 4 three times over the vertical wheel"
xdotool click 5
sleep 0.3
expect vertical "vertical 4" "wheel button 5 once"

# A drag of 100 pixels with Shift held turns the horizontal wheel by 10 pixels: one position.
xdotool keydown shift
drag 100 76 100 0
xdotool keyup shift
sleep 0.2
expect horizontal "horizontal 12" "a Shift drag of 100 pixels is one position"
expect drag "end horizontal committed" "the drag's end"

# Escape mid-drag puts the vertical wheel back where the press found it.
drag 500 200 0 -100 hold
expect vertical "vertical 14" "dragging the vertical wheel up 100 pixels"
expect drag "begin vertical" "the drag's begin"
key Escape
expect vertical "vertical 4" "Escape restores the position of the press"
expect drag "end vertical cancelled" "Escape ends the drag as cancelled"
xdotool mousemove $((500 + ox)) $((50 + oy))
sleep 0.2
xdotool mouseup 1
sleep 0.3
expect vertical "vertical 4" "moves after Escape turn nothing"

close_program "$window" app_pid "the gallery" gallery.log || fails=$((fails + 1))

if [[ $fails -gt 0 ]]; then
  echo "$fails check(s) failed; screenshots in $work"
  exit 1
fi
echo "all gallery checks passed"
