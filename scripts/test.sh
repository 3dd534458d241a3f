#!/usr/bin/env bash
# Installs what is missing, builds everything (the program, tests, benchmarks, tools), and runs
# every test; builds the Debian package and checks it by installing and removing it on this
# machine (scripts/package.sh --check); then runs the same tests again in a build under
# AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzzer for a bounded time
# (scripts/sanitize.sh). ORVANTE_PACKAGE=0 skips the package, ORVANTE_SANITIZE=0 the last part.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
bash scripts/build.sh
(cd "${ORVANTE_BUILD_DIR:-build}" &&
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 300)
if [ "${ORVANTE_PACKAGE:-1}" != 0 ]; then
  bash scripts/package.sh --check
fi
if [ "${ORVANTE_SANITIZE:-1}" != 0 ]; then
  bash scripts/sanitize.sh
fi
