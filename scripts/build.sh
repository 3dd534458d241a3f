#!/usr/bin/env bash
# Configures and builds ORVANTE into build/ (or $ORVANTE_BUILD_DIR) with Ninja.
#   scripts/build.sh            # everything: the program, tests, benchmarks, tools
#   scripts/build.sh orvante    # only the named targets (the program and its files)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ORVANTE_BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j "$(nproc)" "${targets[@]}"
