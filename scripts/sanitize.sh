#!/usr/bin/env bash
# Builds everything with clang under AddressSanitizer + UndefinedBehaviorSanitizer (halting at the
# first error), runs the whole test suite in that build, then runs each fuzzer for a bounded time.
#   FUZZ_SECONDS=600 scripts/sanitize.sh   # fuzz longer (default 45 s a target)
#   scripts/sanitize.sh --no-fuzz          # tests only
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ORVANTE_SAN_BUILD_DIR:-build-san}
FUZZ_SECONDS=${FUZZ_SECONDS:-45}

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-O1 -g" -DORVANTE_SANITIZE=ON -DORVANTE_FUZZ=ON -DORVANTE_BUILD_BENCHMARKS=OFF
fi
cmake --build "$BUILD_DIR" -j "$(nproc)"

# Third-party libraries (fontconfig, the synthesizer) keep allocations until exit, so leak
# reports are off; every other error halts the test at once.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0:abort_on_error=0:detect_stack_use_after_return=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600)

if [ "${1:-}" != "--no-fuzz" ]; then
  for target in ScoreFileFuzzer MciCommandFuzzer; do
    case $target in
      ScoreFileFuzzer) corpus=fuzz/corpus/score ;;
      MciCommandFuzzer) corpus=fuzz/corpus/mci ;;
    esac
    work=$(mktemp -d)
    cp "$corpus"/* "$work"/
    echo "fuzzing $target for ${FUZZ_SECONDS}s"
    "$BUILD_DIR/fuzz/$target" -max_total_time="$FUZZ_SECONDS" -max_len=4096 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 "$work" 2>&1 | tail -n 12
    rm -rf "$work"
  done
fi
