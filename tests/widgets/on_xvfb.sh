#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program on the xcb platform, on an Xvfb display of its own (1600x900x24, no
# window manager) that it stops afterwards.
# Usage: on_xvfb.sh FIRST_DISPLAY WORKDIR PROGRAM [ARGS...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
first="$1"
mkdir -p "$2"
cd "$2"
shift 2
# shellcheck source=../e2e/xvfb.sh
source "$here/../e2e/xvfb.sh"
xvfb=""
trap '[[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true' EXIT
start_xvfb "$first"
QT_QPA_PLATFORM=xcb "$@"
