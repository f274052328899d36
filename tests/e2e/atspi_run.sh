#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on xcb under Xvfb, inside a D-Bus session of its own with the AT-SPI
# accessibility bus, and Qt's accessibility on: for tests of what Qt itself tells screen
# readers, which it does only while one may listen. Exits with the command's code.
# Usage: atspi_run.sh WORKDIR COMMAND [ARGS...]
set -euo pipefail
work="$1"
shift
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$work"
work="$(realpath "$work")"

if [[ -z "${MIRX_ATSPI_SESSION:-}" ]]; then
  export MIRX_ATSPI_SESSION=1
  exec dbus-run-session -- "$0" "$work" "$@"
fi
cd "$work"

# shellcheck source-path=SCRIPTDIR source=xvfb.sh
source "$here/xvfb.sh"
xvfb=""
launcher=""
cleanup() {
  [[ -n "$launcher" ]] && kill "$launcher" 2>/dev/null || true
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb "${MIRX_FIRST_DISPLAY:-140}"

start_atspi_bus || exit 1

QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
