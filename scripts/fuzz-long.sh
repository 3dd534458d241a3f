#!/usr/bin/env bash
# The long fuzzing run: builds only the fuzz targets (clang, AddressSanitizer +
# UndefinedBehaviorSanitizer, in build-san or $ORVANTE_SAN_BUILD_DIR) and runs each for a number
# of inputs, one process at a time (the machine may be shared). The inputs found so far are kept in <build>/fuzz-corpus, so a
# second run goes on from where the first stopped. Ends non-zero at the first finding, whose input
# is left in the build folder as <target>-crash-… (or leak-, timeout-, oom-).
#   scripts/fuzz-long.sh                              # 10 million inputs a target
#   FUZZ_RUNS=1000000 scripts/fuzz-long.sh MidiFileFuzzer
#   FUZZ_MAX_SECONDS=600 scripts/fuzz-long.sh         # and at most 10 minutes a target
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ORVANTE_SAN_BUILD_DIR:-build-san}
FUZZ_RUNS=${FUZZ_RUNS:-10000000}
FUZZ_MAX_SECONDS=${FUZZ_MAX_SECONDS:-0}
source scripts/fuzz-targets.sh

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-O1 -g" -DORVANTE_SANITIZE=ON -DORVANTE_FUZZ=ON \
    -DORVANTE_BUILD_BENCHMARKS=OFF -DORVANTE_BUILD_TOOLS=OFF >/dev/null
fi
cmake --build "$BUILD_DIR" --target fuzzers -j "$(nproc)"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

printf '%-18s %12s %8s %10s  %s\n' target runs seconds corpus result
status=0
for entry in "${FUZZ_TARGETS[@]}"; do
  read -r target seeds <<<"$entry"
  if [ $# -gt 0 ] && [[ " $* " != *" $target "* ]]; then continue; fi
  corpus="$BUILD_DIR/fuzz-corpus/$target"
  mkdir -p "$corpus"
  log="$BUILD_DIR/$target-long.log"
  start=$(date +%s)
  result=clean
  "$BUILD_DIR/fuzz/$target" -runs="$FUZZ_RUNS" -max_total_time="$FUZZ_MAX_SECONDS" \
    "${FUZZ_FLAGS[@]}" -artifact_prefix="$BUILD_DIR/$target-" "$corpus" "$seeds" \
    >"$log" 2>&1 || { result="FINDING (see $log)"; status=1; }
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  printf '%-18s %12s %8s %10s  %s\n' "$target" "${runs:-?}" "$(($(date +%s) - start))" \
    "$(find "$corpus" -type f | wc -l)" "$result"
done
exit $status
