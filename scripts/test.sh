#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and runs every test. Usage: scripts/test.sh [preset]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
preset="${1:-default}"
scripts/build.sh "$preset"
ctest --preset "$preset"
