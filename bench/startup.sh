#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up of the demo beside a plain Qt Widgets program with the same six buttons and three
# labels, both timed to their first painted frame on a fresh Xvfb display.
#   bench/startup.sh [BUILD_DIR] [ROUNDS]     (defaults: build/default, 21)
# Runs the two by turns after one warm-up each, and prints each one's median time in
# milliseconds and the ratio of the demo's median to the plain program's.
set -eu
build=${1:-build/default}
rounds=${2:-21}
demo=$build/bench/mirx_startup_demo
plain=$build/bench/mirx_startup_plain
for p in "$demo" "$plain"; do
  [ -x "$p" ] || { echo "missing $p: build the project first" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is needed" >&2; exit 1; }

# Its own display from :150 on, clear of the ones the end-to-end tests start from.
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/xvfb.sh
source "$(dirname "$0")/../tests/e2e/xvfb.sh"
scratch=$(mktemp -d)
xvfb=""
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT INT TERM
cd "$scratch"
start_xvfb 150
cd "$OLDPWD"
if ! xdotool getdisplaygeometry >/dev/null 2>&1; then
  echo "Xvfb did not start on $DISPLAY" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi
export QT_QPA_PLATFORM=xcb

once() {
  MIRX_START_NS=$(date +%s%N) "$1" 2>/dev/null
}
once "$demo" >/dev/null
once "$plain" >/dev/null
n=0
while [ $n -lt "$rounds" ]; do
  once "$demo" >>"$scratch/demo"
  once "$plain" >>"$scratch/plain"
  n=$((n + 1))
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
d=$(median "$scratch/demo")
p=$(median "$scratch/plain")
awk -v d="$d" -v p="$p" -v n="$rounds" 'BEGIN {
  printf "first frame, median of %d: demo %.2f ms, plain Qt %.2f ms, ratio %.3f\n", n, d / 1e6, p / 1e6, d / p
}'
