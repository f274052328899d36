#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the project into scratch prefixes and builds the consumers against the installed
# package, a static install (the given build) and a shared one (built here with
# BUILD_SHARED_LIBS=ON, the given build's tests checked against its exports) side by side,
# each in one build of
# tests/package: with CMake, with pkg-config (the shared one with the README's rpath remedy)
# and a form made by uic through the installed Designer plugin, which loads from both. Every
# program runs without LD_LIBRARY_PATH. Checks the shared libraries' SONAMEs and that they
# export the public API and not the backend's internals.
# Usage: check.sh <build-dir> <scratch-dir>
set -euo pipefail
build="$1"
scratch="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
rm -rf "$scratch"
mkdir -p "$scratch"
export QT_QPA_PLATFORM=offscreen
unset LD_LIBRARY_PATH

fail() {
  echo "package check: $*" >&2
  exit 1
}

# run <label> <program>: runs a consumer, showing its output.
run() {
  echo "-- $1"
  "$2" || fail "$1 failed"
}

# consumers <prefix> <label> <rpath ON|OFF>: the consumers against the install in <prefix>,
# built at once, then run.
consumers() {
  local prefix="$1" label="$2" rpath="$3" pc plugin
  # The installed headers name each other as <mirx/...> only.
  if grep -rn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$prefix/include"; then
    fail "$label: installed headers include by quotes"
  fi
  pc="$(dirname "$(find "$prefix" -name mirx.pc | head -n1)")"
  [[ -f "$pc/mirx.pc" && -f "$pc/mirx-widgets.pc" ]] || fail "$label: no mirx.pc and mirx-widgets.pc"
  plugin="$(find "$prefix" -name libmirxthumbwheelplugin.so | head -n1)"
  [[ -n "$plugin" ]] || fail "$label: no Designer plugin installed"
  cmake -S "$here" -B "$scratch/$label-consumers" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DMIRX_PKG_CONFIG_PATH="$pc" -DMIRX_PKG_RPATH="$rpath" -DMIRX_DESIGNER_PLUGIN="$plugin" >/dev/null
  cmake --build "$scratch/$label-consumers" || fail "$label: the consumers do not build"
  local program
  for program in consumer layout_consumer widgets_consumer own_headers_consumer form_consumer; do
    run "$label, CMake: $program" "$scratch/$label-consumers/$program"
  done
  for program in consumer layout_consumer widgets_consumer own_headers_consumer; do
    run "$label, pkg-config: $program" "$scratch/$label-consumers/pc-$program"
  done
}

# The static install: the build the tests run from.
static_install() {
  cmake --install "$build" --prefix "$scratch/static" >/dev/null
  find "$scratch/static" -name 'libmirx_*.so*' | grep -q . && fail "static install holds shared libraries"
  consumers "$scratch/static" static OFF
}

# The shared install, built anew (its demo, examples and Designer plugin linked against the
# shared libraries). The tests must link against them too: every symbol of the layer that an
# object of the given build's tests leaves undefined is exported by a shared library or
# defined by another object the tests link that is not one of the package's libraries (the
# demo's form, the gallery's, the tests' own), so an unmarked public function fails here.
shared_install() {
  # No optimisation and no debug information: only what links and what is exported matter.
  cmake -S "$source_dir" -B "$scratch/shared-build" -G Ninja -DCMAKE_BUILD_TYPE= \
    -DBUILD_SHARED_LIBS=ON -DMIRX_WARNINGS_AS_ERRORS=ON -DMIRX_TESTS=OFF -DMIRX_BENCHMARKS=OFF >/dev/null
  cmake --build "$scratch/shared-build" >"$scratch/shared-build.log" 2>&1 ||
    { tail -n 40 "$scratch/shared-build.log"; fail "the shared build failed"; }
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
  tests_link_against_exports
  consumers "$scratch/shared" shared ON
}

# The layer's symbols: demangled names of mirx:: or of a class's vtable or typeinfo in mirx::.
layer_symbols() { sed -n 's/^[0-9a-f ]*[A-Za-z] //p' | grep -E '^([a-zA-Z ]+ for )?mirx::' | sort -u; }

tests_link_against_exports() {
  local tests=() others=() missing
  mapfile -t tests < <(find "$build/tests" -name '*.o' -path '*/CMakeFiles/*' -not -path '*/package-scratch/*')
  mapfile -t others < <(find "$build/demo" "$build/examples" -name '*.o' -path '*/CMakeFiles/*')
  [[ ${#tests[@]} -gt 0 ]] || fail "no test objects in $build"
  missing="$(comm -23 \
    <(nm -C --undefined-only "${tests[@]}" 2>/dev/null | layer_symbols) \
    <({ nm -DC --defined-only "$libdir"/libmirx_*.so
        nm -C --defined-only --extern-only "${tests[@]}" "${others[@]}" 2>/dev/null; } | layer_symbols))"
  [[ -z "$missing" ]] || fail "the tests use what the shared libraries do not export:
$missing"
  echo "-- shared: the ${#tests[@]} objects of the tests link against the exports"
}

# Both at once, each with its own log.
static_install >"$scratch/static.log" 2>&1 &
static_pid=$!
shared_install >"$scratch/shared.log" 2>&1 &
shared_pid=$!
status=0
wait "$static_pid" || status=1
wait "$shared_pid" || status=1
cat "$scratch/static.log" "$scratch/shared.log"
[[ $status -eq 0 ]] || fail "see above"
echo "package check: static and shared installs, CMake, pkg-config and Designer consumers all good"
