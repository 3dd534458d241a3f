#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the same tests again in a build
# under AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzzer for a bounded time
# (scripts/sanitize.sh). ORVANTE_SANITIZE=0 skips that second part.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
bash scripts/build.sh
(cd "${ORVANTE_BUILD_DIR:-build}" &&
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 300)
if [ "${ORVANTE_SANITIZE:-1}" != 0 ]; then
  bash scripts/sanitize.sh
fi
