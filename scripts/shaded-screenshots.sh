#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the reference's pictures of shaded ThumbWheels: docs/thumbwheel-shaded-{light,dark}-
# {1x,2x}.png, grabbed offscreen at QT_SCALE_FACTOR 1 and 2. Usage: scripts/shaded-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh default >/dev/null
for palette in light dark; do
  for factor in 1 2; do
    out="docs/thumbwheel-shaded-$palette-${factor}x.png"
    QT_QPA_PLATFORM="offscreen:configfile=tests/platform/offscreen.json" QT_SCALE_FACTOR="$factor" \
      build/default/tests/widgets/mirx_shaded_shots "$palette" "$out"
    echo "wrote $out"
  done
done
