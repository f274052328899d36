#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the real demo under Xvfb (1600x900x24, no window manager), drives it with xdotool and
# checks what reaches the screen with ImageMagick and tesseract.
# Usage: demo_e2e.sh DEMO WORKDIR [--screenshot FILE] [--leaks]
#   --screenshot FILE  only make the README's picture: after create1, create2 and modify1
#   --leaks            click create1 and create2 twice each and every modify action, drag, close
set -euo pipefail
demo="$(realpath "$1")"
work="$2"
shift 2
mode=check
shot=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --screenshot) mode=screenshot; shot="$2"; shift 2 ;;
    --leaks) mode=leaks; shift ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work"
cd "$work"

# shellcheck source-path=SCRIPTDIR source=xvfb.sh
source "$here/xvfb.sh"
xvfb=""
demo_pid=""
cleanup() {
  [[ -n "$demo_pid" ]] && kill "$demo_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb 90

unset QT_QPA_PLATFORM
QT_QPA_PLATFORM=xcb "$demo" >demo.log 2>&1 &
demo_pid=$!
window=$(find_window '^Form1$')
[[ -n "$window" ]] || { echo "FAIL: the demo's window did not appear"; cat demo.log; exit 1; }
sleep 0.5

# The window lands at its stored place with no frame: client (x, y) is screen (421+x, 112+y).
ox=421
oy=112
fails=0
pixel() {  # pixel IMAGE X Y -> RRGGBB of client point (X, Y)
  convert-im6 "$1.png" -format "%[hex:p{$(($2 + ox)),$(($3 + oy))}]" info: | cut -c1-6 | tr a-f A-F
}
# expect WANT WHAT READER IMAGE ARGS...: reads the screenshot IMAGE with READER until it gives
# WANT, taking the screenshot again between tries, for a few seconds at most.
expect() {
  local want="$1" what="$2" reader="$3" image="$4" got try
  shift 4
  for try in $(seq 10); do
    got=$("$reader" "$image" "$@")
    [[ "$got" == "$want" ]] && break
    sleep 0.3
    snap "$image"
  done
  if [[ "$got" != "$want" ]]; then
    echo "FAIL: $what: read '$got', expected '$want'"
    fails=$((fails + 1))
  else
    echo "ok: $what"
  fi
}
expect_pixel() {  # expect_pixel IMAGE X Y RRGGBB WHAT
  expect "$4" "$5" pixel "$1" "$2" "$3"
}
expect_text() {  # expect_text IMAGE X Y W H TEXT WHAT
  expect "$6" "$7" ocr "$1" "$2" "$3" "$4" "$5"
}
click() {  # click CLIENT_X CLIENT_Y
  xdotool mousemove $(($1 + ox)) $(($2 + oy)) click 1
  sleep 0.4
}
drag() {  # drag X Y DX DY: left-button drag in steps of one pixel
  local x=$(($1 + ox)) y=$(($2 + oy)) i steps
  xdotool mousemove "$x" "$y" mousedown 1
  sleep 0.1
  steps=$(( ${3#-} > ${4#-} ? ${3#-} : ${4#-} ))
  for ((i = 1; i <= steps; i++)); do
    xdotool mousemove $((x + $3 * i / steps)) $((y + $4 * i / steps))
  done
  sleep 0.1
  xdotool mouseup 1
  sleep 0.4
}
close_demo() {
  close_program "$window" demo_pid "the demo" demo.log || fails=$((fails + 1))
}

case "$mode" in
  screenshot)
    click 45 20  # create1
    click 45 52  # create2
    click 45 92  # modify1
    import -window "$window" "$shot"
    close_demo
    ;;
  leaks)
    click 45 20; click 45 20    # create1 twice
    click 45 52; click 45 52    # create2 twice
    click 45 92; click 45 132; click 45 164; click 45 132  # modify1, modify2or, modify2, modify2or
    drag 150 20 30 0            # wheel 1 to the right
    drag 525 200 0 -40          # wheel 2 upwards
    close_demo
    ;;
  check)
    snap start
    expect_text start 200 238 160 22 "no button created" "msglabel at start"
    expect_pixel start 150 50 F0F0F0 "no wheel at start"
    click 45 20  # create1
    snap create1
    expect_text create1 200 238 160 22 "button 1 created" "msglabel after create1"
    expect_pixel create1 100 10 404040 "wheel 1 bevel, top-left, dark grey"
    expect_pixel create1 399 109 808080 "wheel 1 bevel, bottom-right, grey"
    expect_pixel create1 200 40 0000FF "wheel 1 caption box outline, blue"
    expect_pixel create1 202 42 000000 "wheel 1 caption box inside, black"
    before=$(convert-im6 create1.png -crop "280x1+$((110 + ox))+$((25 + oy))" +repage rgb:- | md5sum)
    drag 150 20 25 0  # wheel 1 to the right by 25 pixels
    snap drag
    expect_text drag 4 212 60 26 "2" "Label1 after dragging wheel 1 by 25 pixels"
    after=$(convert-im6 drag.png -crop "280x1+$((110 + ox))+$((25 + oy))" +repage rgb:- | md5sum)
    if [[ "$before" == "$after" ]]; then
      echo "FAIL: the notches did not move on the screen"
      fails=$((fails + 1))
    else
      echo "ok: the notches moved"
    fi
    # The pointer stands on wheel 1 after the drag: the loop's idle check reported it.
    expect_text drag 4 244 150 26 "button entered" "Label2 with the pointer on wheel 1"
    xdotool mousemove $((600 + ox)) $((150 + oy))
    sleep 0.4
    snap left
    expect_text left 4 244 150 26 "button left" "Label2 after the pointer left wheel 1"
    click 45 92  # modify1
    snap modify1
    expect_text modify1 200 238 160 22 "button 1 modified" "msglabel after modify1"
    expect_pixel modify1 100 10 0000FF "wheel 1 bevel after modify1, blue"
    expect_pixel modify1 399 109 FF0000 "wheel 1 bevel after modify1, red"
    expect_pixel modify1 200 40 0000FF "wheel 1 caption box after modify1, blue"
    close_demo
    ;;
esac

if [[ $fails -gt 0 ]]; then
  echo "$fails check(s) failed; screenshots in $work"
  exit 1
fi
echo "all screen checks passed"
