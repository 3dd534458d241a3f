#!/usr/bin/env bash
# Renders the start window and the main window at 100 % and 200 % scaling into
# screenshots/ (not committed) for review.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ORVANTE_BUILD_DIR:-build}
OUT=${1:-screenshots}
bash scripts/build.sh >/dev/null
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
for scale in 1 2; do
  (cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale \
     ORVANTE_SCREENSHOT_DIR="$OUT/${scale}x" ./tests/test_app_ui --gtest_filter='*Screenshot*' >/dev/null)
done
echo "Screenshots in $OUT"
