#!/usr/bin/env bash
# Builds everything with clang under AddressSanitizer + UndefinedBehaviorSanitizer (halting at the
# first error), runs the whole test suite in that build, then runs each fuzzer for a bounded time.
#   scripts/sanitize.sh                    # build, tests, 60 s of fuzzing a target
#   FUZZ_SECONDS=3600 scripts/sanitize.sh  # fuzz longer
#   scripts/sanitize.sh --no-fuzz          # tests only
# At the end it lists the tests that skipped, with why, and fails when one skipped for anything
# but a missing test bed that CI's machine lacks too (scripts/skipped-tests.sh).
# The fuzz targets and their seeds are listed in scripts/fuzz-targets.sh; scripts/fuzz-long.sh
# runs them for millions of inputs each.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ORVANTE_SAN_BUILD_DIR:-build-san}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
JOBS=$(nproc)

# -O1 keeps the instrumented tests quick enough; no benchmarks or tools in this build.
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-O1 -g" -DORVANTE_SANITIZE=ON -DORVANTE_FUZZ=ON \
  -DORVANTE_BUILD_BENCHMARKS=OFF -DORVANTE_BUILD_TOOLS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

# Every error halts its program at once, and the run stops at the first failing test. Leaks are
# reported when a program ends, except those of the libraries in the suppression list.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
results=$(cd "$BUILD_DIR" && pwd)/ctest-results.xml
rm -f "$results"
status=0
(cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --stop-on-failure \
  -j "$JOBS" --timeout 600 --output-junit "$results") || status=$?
if [ "$status" -ne 0 ]; then
  bash scripts/skipped-tests.sh "$results" || true
  exit "$status"
fi

if [ "${1:-}" != "--no-fuzz" ]; then
  source scripts/fuzz-targets.sh
  for entry in "${FUZZ_TARGETS[@]}"; do
    read -r target corpus <<<"$entry"
    # New inputs go to a scratch folder; the seeds in the repository stay as they are.
    work=$(mktemp -d)
    echo "fuzzing $target for ${FUZZ_SECONDS}s"
    "$BUILD_DIR/fuzz/$target" -max_total_time="$FUZZ_SECONDS" "${FUZZ_FLAGS[@]}" \
      -artifact_prefix="$BUILD_DIR/$target-" "$work" "$corpus" \
      >"$BUILD_DIR/$target.log" 2>&1 || { tail -n 60 "$BUILD_DIR/$target.log"; rm -rf "$work"; exit 1; }
    tail -n 12 "$BUILD_DIR/$target.log"
    rm -rf "$work"
  done
fi

# The tests that skipped, with why (scripts/test.sh lists them itself, with those of its build).
if [ "${ORVANTE_LIST_SKIPS:-1}" != 0 ]; then
  echo "== skipped tests =="
  bash scripts/skipped-tests.sh "$results"
fi
