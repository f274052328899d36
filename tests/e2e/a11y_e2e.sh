#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the real demo under Xvfb on a private D-Bus session with the AT-SPI accessibility bus,
# and checks with an AT-SPI client (atspi_client.py) what a screen reader finds, reads and
# hears. The client's output, the tree after create1 and create2 included, is printed.
# Usage: a11y_e2e.sh DEMO WORKDIR
set -euo pipefail
demo="$(realpath "$1")"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work"
work="$(realpath "$work")"

# Everything below runs inside a D-Bus session of its own, ended with the script.
if [[ -z "${MIRX_A11Y_SESSION:-}" ]]; then
  export MIRX_A11Y_SESSION=1
  exec dbus-run-session -- "$0" "$demo" "$work"
fi
cd "$work"

# shellcheck source-path=SCRIPTDIR source=xvfb.sh
source "$here/xvfb.sh"
xvfb=""
launcher=""
demo_pid=""
cleanup() {
  [[ -n "$demo_pid" ]] && kill "$demo_pid" 2>/dev/null || true
  [[ -n "$launcher" ]] && kill "$launcher" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb 120

start_atspi_bus || exit 1

unset QT_QPA_PLATFORM
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$demo" >demo.log 2>&1 &
demo_pid=$!
window=$(find_window '^Form1$')
[[ -n "$window" ]] || { echo "FAIL: the demo's window did not appear"; cat demo.log; exit 1; }

fails=0
/usr/bin/python3 "$here/atspi_client.py" || fails=$((fails + 1))

close_program "$window" demo_pid "the demo" || fails=$((fails + 1))
if [[ $fails -ne 0 ]]; then
  echo "--- demo output"
  cat demo.log
  exit 1
fi
