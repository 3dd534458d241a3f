#!/usr/bin/env bash
# Soak run: the whole main window (offscreen, real sound system) through many Play/Stop cycles
# and recordings, printing the process's memory along the way. Not a test; run it by hand.
#   scripts/soak.sh                              # 1,000 cycles, 100 recordings
#   scripts/soak.sh --cycles 50 --recordings 5   # a short run
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
BUILD_DIR=${ORVANTE_BUILD_DIR:-build}
exec env QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$BUILD_DIR/tools/SoakDriver" "$@"
