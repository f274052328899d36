#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every CTest name of the build is readable: a parameterised test is named by its
# parameters (a gtest name generator), not by an index or a dump of the value's bytes.
# Usage: test_names.sh <build-dir>
set -euo pipefail
names="$(ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p')"
[[ -n "$names" ]] || { echo "no tests listed in $1" >&2; exit 1; }
bad="$(grep -E '#|GetParam|byte object|/[0-9]+(@[0-9.]+)?$' <<<"$names" || true)"
if [[ -n "$bad" ]]; then
  echo "tests named by an index or a value dump instead of their parameters:" >&2
  echo "$bad" >&2
  exit 1
fi
echo "$(wc -l <<<"$names") test names, each naming its parameters"
