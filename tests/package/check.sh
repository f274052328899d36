#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the project into scratch prefixes and builds the consumers against the installed
# package: with CMake against a static install (the given build) and a shared one (built here
# with BUILD_SHARED_LIBS=ON, the tests linked against it), and with pkg-config against both.
# Checks the shared libraries' SONAMEs and that they export the public API and not the
# backend's internals.
# Usage: check.sh <build-dir> <scratch-dir>
set -euo pipefail
build="$1"
scratch="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
rm -rf "$scratch"
mkdir -p "$scratch"
export QT_QPA_PLATFORM=offscreen

fail() {
  echo "package check: $*" >&2
  exit 1
}

# run <label> <program>: runs a consumer, showing its output.
run() {
  echo "-- $1"
  "$2" || fail "$1 failed"
}

# consumers <prefix> <label>: CMake and pkg-config builds against the install in <prefix>.
consumers() {
  local prefix="$1" label="$2"
  cmake -S "$here" -B "$scratch/$label-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$scratch/$label-cmake" >/dev/null
  run "$label, CMake: consumer" "$scratch/$label-cmake/consumer"
  run "$label, CMake: layout consumer" "$scratch/$label-cmake/layout_consumer"
  run "$label, CMake: widgets consumer" "$scratch/$label-cmake/widgets_consumer"

  local pc
  pc="$(dirname "$(find "$prefix" -name mirx.pc | head -n1)")"
  [[ -n "$pc" ]] || fail "$label: no mirx.pc installed"
  mkdir -p "$scratch/$label-pc"
  for program in consumer layout_consumer; do
    # shellcheck disable=SC2046
    c++ -std=c++20 "$here/$program.cpp" -o "$scratch/$label-pc/$program" \
      $(PKG_CONFIG_PATH="$pc" pkg-config --cflags --libs mirx)
    LD_LIBRARY_PATH="$(dirname "$pc")" run "$label, pkg-config: $program" "$scratch/$label-pc/$program"
  done
  # shellcheck disable=SC2046
  c++ -std=c++20 "$here/widgets_consumer.cpp" -o "$scratch/$label-pc/widgets_consumer" \
    $(PKG_CONFIG_PATH="$pc" pkg-config --cflags --libs mirx-widgets)
  LD_LIBRARY_PATH="$(dirname "$pc")" run "$label, pkg-config: widgets consumer" \
    "$scratch/$label-pc/widgets_consumer"
}

# The static install: the build the tests run from.
cmake --install "$build" --prefix "$scratch/static" >/dev/null
find "$scratch/static" -name 'libmirx_*.so*' | grep -q . && fail "static install holds shared libraries"
consumers "$scratch/static" static

# The shared install, built anew. The tests are built too, not run: each one links only what
# the shared libraries export, so an unmarked public function fails here.
cmake -S "$source_dir" -B "$scratch/shared-build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_SHARED_LIBS=ON -DMIRX_WARNINGS_AS_ERRORS=ON -DMIRX_TESTS=ON -DMIRX_BENCHMARKS=OFF >/dev/null
cmake --build "$scratch/shared-build" >/dev/null
cmake --install "$scratch/shared-build" --prefix "$scratch/shared" >/dev/null
libdir="$(dirname "$(find "$scratch/shared" -name 'libmirx_platform.so' | head -n1)")"
version="$(sed -n 's/^#define MIRX_VERSION_STRING "\(.*\)"$/\1/p' "$scratch/shared/include/mirx/Version.h")"
major="${version%%.*}"
for lib in platform qt_common qt control widgets; do
  file="$libdir/libmirx_$lib.so.$version"
  [[ -f "$file" ]] || fail "no $file"
  soname="$(readelf -d "$file" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
  [[ "$soname" == "libmirx_$lib.so.$major" ]] || fail "libmirx_$lib has SONAME '$soname'"
done
exported() { nm -DC --defined-only "$libdir/libmirx_$1.so" | sed -n 's/^[0-9a-f]* [A-Za-z] //p'; }
# The Qt library exports its installation, the widgets behind forms and buttons and the
# accessibility helpers; nothing of the backend object, the windows' classes or the
# conversions, which the shared Qt library holds (with the value interface) for the backend
# and the widgets both.
qt_api="$(exported qt)"
for name in installQtBackend widgetOf formOfWidget qtFont accessibleInterfaceOf; do
  grep -q "^mirx::backend::$name(" <<<"$qt_api" || fail "libmirx_qt does not export $name"
done
grep -E 'backend::QtBackend|FormWidget|PeerImpl|backend::toQRect|ensureQtApplication|windowWidget' \
  <<<"$qt_api" && fail "libmirx_qt exports the backend's internals"
common_api="$(exported qt_common)"
for name in toQRect shiftState keyCode wheelDelta cursorShape toQColor; do
  grep -q "^mirx::backend::$name(" <<<"$common_api" || fail "libmirx_qt_common does not export $name"
done
grep -q '^mirx::backend::ControlValueInterface::currentValue() const' <<<"$common_api" ||
  fail "libmirx_qt_common does not export the value interface"
grep -q 'ControlValueInterface::currentValue' <<<"$qt_api$(exported widgets)" &&
  fail "the value interface is defined twice"
platform_api="$(exported platform)"
grep -q '^mirx::ReadLayout(' <<<"$platform_api" || fail "libmirx_platform does not export ReadLayout"
grep -q '^mirx::TForm::TForm(' <<<"$platform_api" || fail "libmirx_platform does not export TForm"
grep -q '^mirx::layout::' <<<"$platform_api" && fail "libmirx_platform exports the layout reader's internals"
grep -q '^mirx::TMirxRotationBtn::Redraw()' <<<"$(exported control)" || fail "libmirx_control does not export Redraw"
consumers "$scratch/shared" shared
echo "package check: static and shared installs, CMake and pkg-config consumers all good"
