#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds one program with pkg-config as the README shows, and with --rpath as the README's
# remedy for a shared install: the library directory from pkg-config's libdir.
# Usage: pkg-build.sh <module> <source> <output> [--rpath]
set -euo pipefail
module="$1" source="$2" output="$3"
extra=()
if [[ "${4:-}" == "--rpath" ]]; then
  extra=("-Wl,-rpath,$(pkg-config --variable=libdir "$module")")
fi
# shellcheck disable=SC2046
c++ -std=c++20 "$source" -o "$output" $(pkg-config --cflags --libs "$module") "${extra[@]}"
