#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Peak resident memory of a window of four ThumbWheels beside the same window of QSliders, on
# Qt's offscreen platform: each run ROUNDS times by turns; prints each one's median in KiB
# and their ratio.
#   bench/startup_memory.sh [BUILD_DIR] [ROUNDS]     (defaults: build/default, 11)
set -eu
build=${1:-build/default}
rounds=${2:-11}
wheels=$build/bench/mirx_startup_memory_ThumbWheel
sliders=$build/bench/mirx_startup_memory_QSlider
for p in "$wheels" "$sliders"; do
  [ -x "$p" ] || { echo "missing $p: build the project first" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
n=0
while [ $n -lt "$rounds" ]; do
  "$wheels" 2>/dev/null >>"$scratch/wheels"
  "$sliders" 2>/dev/null >>"$scratch/sliders"
  n=$((n + 1))
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
w=$(median "$scratch/wheels")
s=$(median "$scratch/sliders")
awk -v w="$w" -v s="$s" -v n="$rounds" 'BEGIN {
  printf "peak RSS, median of %d: ThumbWheel %d KiB, QSlider %d KiB, ratio %.3f\n", n, w, s, w / s
}'
