#!/usr/bin/env bash
# Renders the same four-voice piece with the sound engine and with the fluidsynth command
# line's fast render, side by side, and prints the speed ratio (goal: at least 1.2x).
#   bench/render_vs_fluidsynth.sh [seconds of music] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ORVANTE_BUILD_DIR:-build}
command -v fluidsynth >/dev/null || { echo "fluidsynth command not installed" >&2; exit 1; }
cmake --build "$BUILD_DIR" --target RenderVsCommandLine -j 2 >/dev/null
exec "$BUILD_DIR/bench/RenderVsCommandLine" "${1:-180}" "${2:-3}"
