#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the layout reader's fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in its own build directory and runs it for a bounded time.
#
#   scripts/fuzz-layout.sh [seconds]      default 60
#
# The committed seeds in fuzz/corpus are read, never written; new inputs go to the build
# directory's corpus. Exits non-zero when the target crashes, leaks or times out; the input
# that did it is saved under the build directory's artifacts/.
set -euo pipefail

seconds="${1:-60}"
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 [seconds]" >&2; exit 2 ;;
esac

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MIRX_FUZZ_BUILD_DIR:-$root/build/fuzz-layout}"
cxx="${MIRX_FUZZ_CXX:-clang++-14}"
command -v "$cxx" >/dev/null || cxx=clang++

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  -DMIRX_WARNINGS_AS_ERRORS=ON -DMIRX_FUZZ=ON -DMIRX_TESTS=OFF -DMIRX_BENCHMARKS=OFF >/dev/null
ninja -C "$build" layout_fuzz

mkdir -p "$build/corpus" "$build/artifacts"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
exec "$build/fuzz/layout_fuzz" \
  -max_total_time="$seconds" \
  -dict="$root/fuzz/layout.dict" \
  -max_len=8192 \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" \
  "$build/corpus" "$root/fuzz/corpus"
