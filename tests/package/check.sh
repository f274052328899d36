#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the project into a scratch prefix, builds the consumer against the installed
# package and runs it. Usage: check.sh <build-dir> <scratch-dir>
set -euo pipefail
build="$1"
scratch="$2"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$scratch"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
cmake -S "$here" -B "$scratch/build" -G Ninja -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/build" >/dev/null
QT_QPA_PLATFORM=offscreen "$scratch/build/consumer"
QT_QPA_PLATFORM=offscreen "$scratch/build/widgets_consumer"
# The same program built with pkg-config alone.
libdir="$(find "$scratch/prefix" -name mirx-widgets.pc -printf '%h')"
PKG_CONFIG_PATH="$libdir" c++ -std=c++20 -o "$scratch/widgets_consumer_pc" "$here/widgets_consumer.cpp" \
  $(PKG_CONFIG_PATH="$libdir" pkg-config --cflags --libs mirx-widgets)
QT_QPA_PLATFORM=offscreen "$scratch/widgets_consumer_pc"
