#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/run-demo.sh without a display: it fails at once with the Xvfb hint, before it
# installs or builds anything (cmake, ninja and apt-get here only record that they ran).
# Usage: run_demo_no_display.sh <source-dir> <scratch-dir>
set -euo pipefail
source_dir="$1"
scratch="$2"
rm -rf "$scratch"
mkdir -p "$scratch/bin"
for tool in cmake ninja apt-get sudo; do
  printf '#!/bin/sh\necho %s >> "%s/ran"\nexit 0\n' "$tool" "$scratch" >"$scratch/bin/$tool"
  chmod +x "$scratch/bin/$tool"
done
set +e
output="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$scratch/bin:$PATH" \
  "$source_dir/scripts/run-demo.sh" 2>&1)"
status=$?
set -e
echo "$output"
[[ $status -eq 1 ]] || { echo "run-demo.sh exited with $status, not 1" >&2; exit 1; }
grep -q "No display found" <<<"$output" || { echo "no word about the display" >&2; exit 1; }
grep -q "xvfb-run -a scripts/run-demo.sh" <<<"$output" || { echo "no Xvfb hint" >&2; exit 1; }
if [[ -e "$scratch/ran" ]]; then
  echo "run-demo.sh ran $(tr '\n' ' ' <"$scratch/ran")before finding there is no display" >&2
  exit 1
fi
