#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The gallery as a screen reader meets it: the real program on Xvfb, a private D-Bus session
# with the AT-SPI bus, another window (xmessage) to switch to, and an AT-SPI client
# (atspi_gallery_client.py) that tabs, switches windows, moves the focus, reads the labels'
# relations and drags, checking the events a reader hears. Its log of events is printed.
# Usage: gallery_a11y_e2e.sh GALLERY WORKDIR
set -euo pipefail
gallery="$(realpath "$1")"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work"
work="$(realpath "$work")"

if [[ -z "${MIRX_A11Y_SESSION:-}" ]]; then
  export MIRX_A11Y_SESSION=1
  exec dbus-run-session -- "$0" "$gallery" "$work"
fi
cd "$work"

# shellcheck source-path=SCRIPTDIR source=xvfb.sh
source "$here/xvfb.sh"
xvfb=""
launcher=""
app_pid=""
other_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$other_pid" ]] && kill "$other_pid" 2>/dev/null || true
  [[ -n "$launcher" ]] && kill "$launcher" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb "${MIRX_FIRST_DISPLAY:-130}"

start_atspi_bus || exit 1

unset QT_QPA_PLATFORM
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$gallery" >gallery.log 2>&1 &
app_pid=$!
window=$(find_window '^Gallery$')
[[ -n "$window" ]] || { echo "FAIL: the gallery's window did not appear"; cat gallery.log; exit 1; }
xmessage -geometry 200x80+900+600 -title Other "another window" >/dev/null 2>&1 &
other_pid=$!
other=$(find_window '^Other$')
[[ -n "$other" ]] || { echo "FAIL: the other window did not appear"; exit 1; }
sleep 0.5
xdotool windowfocus --sync "$window"
sleep 0.3

fails=0
MIRX_GALLERY_WINDOW="$window" MIRX_OTHER_WINDOW="$other" \
  /usr/bin/python3 "$here/atspi_gallery_client.py" || fails=$((fails + 1))

close_program "$window" app_pid "the gallery" gallery.log || fails=$((fails + 1))
[[ $fails -eq 0 ]] || exit 1
