#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and starts the demo in a window. Without a display it says so at once,
# before installing or building anything.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display found: run it under Xvfb with  xvfb-run -a scripts/run-demo.sh  (package xvfb)."
  exit 1
fi
scripts/install-deps.sh
scripts/build.sh demo >/dev/null
exec build/demo/demo/mirx_demo
