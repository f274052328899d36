#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the README's picture from the real program under Xvfb: the demo after "create1",
# "create2" and "modify1". Usage: scripts/screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-docs/demo.png}")"
scripts/install-deps.sh --test
scripts/build.sh default >/dev/null
mkdir -p "$(dirname "$out")"
tests/e2e/demo_e2e.sh build/default/demo/mirx_demo "$(mktemp -d)" --screenshot "$out"
echo "wrote $out"
