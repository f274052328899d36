#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one test program on Qt's xcb platform, on an Xvfb display of its own (1600x900x24, no
# window manager), and passes on its exit code. The display is the first free one from
# MIRX_XCB_DISPLAY (default 200) on.
# Usage: xcb_run.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
xvfb=""
cleanup() {
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source-path=SCRIPTDIR source=xvfb.sh
source "$here/xvfb.sh"
cd "$work"
start_xvfb "${MIRX_XCB_DISPLAY:-200}"
cd - >/dev/null
# The real pointer waits in the screen's far corner, clear of every test window, so that no
# crossing of it mixes with the pointer events a test makes.
xdotool mousemove 1599 899 >/dev/null 2>&1 || true
rc=0
QT_QPA_PLATFORM=xcb "$@" || rc=$?
exit "$rc"
