#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds one program with pkg-config as the README shows, and with --rpath as the README's
# remedy for a shared install: the library directory from pkg-config's libdir. Other flags
# (the program's own include directories) come before pkg-config's.
# Usage: pkg-build.sh <module> <source> <output> [--rpath] [flag...]
set -euo pipefail
module="$1" source="$2" output="$3"
shift 3
extra=()
if [[ "${1:-}" == "--rpath" ]]; then
  extra=("-Wl,-rpath,$(pkg-config --variable=libdir "$module")")
  shift
fi
# The package's include path is <prefix>/include alone.
includedir="$(pkg-config --variable=includedir "$module")"
for flag in $(pkg-config --cflags-only-I "$module"); do
  if [[ "$flag" == "-I$includedir/"* ]]; then
    echo "$module.pc puts $flag on the include path" >&2
    exit 1
  fi
done
# shellcheck disable=SC2046
c++ -std=c++20 "$@" "$source" -o "$output" $(pkg-config --cflags --libs "$module") "${extra[@]}"
