#!/usr/bin/env bash
# Installs what is missing, builds everything (the program, tests, benchmarks, tools), and runs
# every test; builds the Debian package and checks it by installing and removing it on this
# machine (scripts/package.sh --check); then runs the same tests again in a build under
# AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzzer for a bounded time
# (scripts/sanitize.sh). ORVANTE_PACKAGE=0 skips the package, ORVANTE_SANITIZE=0 the last part.
# At the end it lists every test that skipped, with its reason, and fails when one skipped for
# anything but a missing test bed that CI's machine lacks too (scripts/skipped-tests.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
bash scripts/build.sh
BUILD_DIR=$(cd "${ORVANTE_BUILD_DIR:-build}" && pwd)
results=("$BUILD_DIR/ctest-results.xml")
rm -f "${results[0]}"
status=0
(cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" \
  --timeout 300 --output-junit "${results[0]}") || status=$?
if [ "$status" -ne 0 ]; then
  bash scripts/skipped-tests.sh "${results[@]}" || true
  exit "$status"
fi
if [ "${ORVANTE_PACKAGE:-1}" != 0 ]; then
  bash scripts/package.sh --check
fi
if [ "${ORVANTE_SANITIZE:-1}" != 0 ]; then
  # Half a minute of fuzzing for each target keeps the whole run well inside CI's time; run
  # scripts/sanitize.sh or scripts/fuzz-long.sh alone to fuzz longer.
  FUZZ_SECONDS=${FUZZ_SECONDS:-30} ORVANTE_LIST_SKIPS=0 bash scripts/sanitize.sh
  results+=("$(cd "${ORVANTE_SAN_BUILD_DIR:-build-san}" && pwd)/ctest-results.xml")
fi

# Every test that skipped in either build, with why; the run fails when one skipped for any
# reason but a missing ALSA sequencer (scripts/skipped-tests.sh).
echo "== skipped tests =="
bash scripts/skipped-tests.sh "${results[@]}"
