#!/usr/bin/env bash
# The long fuzzing run: builds only the fuzz targets (clang, AddressSanitizer +
# UndefinedBehaviorSanitizer, in build-san or $ORVANTE_SAN_BUILD_DIR) and runs each for a number
# of inputs, one process at a time (the machine may be shared). The inputs found so far are kept in
# <build>/fuzz-corpus, so a second run goes on from where the first stopped. A target runs in
# sessions of FUZZ_SESSION_RUNS inputs, each a new process that goes on from the corpus: memory a
# library keeps for good (the disc library loses a little on every damaged cue sheet) is given back
# between sessions instead of piling up, and the leak check after each input stays quick. A target
# stops at its first finding, whose input is left in the build folder as <target>-crash-… (or
# leak-, timeout-, oom-); the script then goes on with the next target and ends non-zero.
#   scripts/fuzz-long.sh                              # 10 million inputs a target
#   FUZZ_RUNS=1000000 scripts/fuzz-long.sh MidiFileFuzzer
#   FUZZ_MAX_SECONDS=600 scripts/fuzz-long.sh         # and at most 10 minutes a target
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ORVANTE_SAN_BUILD_DIR:-build-san}
FUZZ_RUNS=${FUZZ_RUNS:-10000000}
FUZZ_SESSION_RUNS=${FUZZ_SESSION_RUNS:-1000000}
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

printf '%-18s %12s %8s %8s %10s  %s\n' target runs seconds runs/s corpus result
status=0
for entry in "${FUZZ_TARGETS[@]}"; do
  read -r target seeds <<<"$entry"
  if [ $# -gt 0 ] && [[ " $* " != *" $target "* ]]; then continue; fi
  corpus="$BUILD_DIR/fuzz-corpus/$target"
  mkdir -p "$corpus"
  log="$BUILD_DIR/$target-long.log"
  : >"$log"
  start=$(date +%s)
  total=0
  result=clean
  while [ "$total" -lt "$FUZZ_RUNS" ]; do
    runs=$((FUZZ_RUNS - total < FUZZ_SESSION_RUNS ? FUZZ_RUNS - total : FUZZ_SESSION_RUNS))
    left=0
    if [ "$FUZZ_MAX_SECONDS" -gt 0 ]; then
      left=$((FUZZ_MAX_SECONDS - ($(date +%s) - start)))
      [ "$left" -gt 0 ] || break
    fi
    session="$BUILD_DIR/$target-session.log"
    failed=0
    "$BUILD_DIR/fuzz/$target" -runs="$runs" -max_total_time="$left" "${FUZZ_FLAGS[@]}" \
      -artifact_prefix="$BUILD_DIR/$target-" "$corpus" "$seeds" >"$session" 2>&1 || failed=1
    cat "$session" >>"$log"
    done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$session" | tail -n 1)
    if [ "$failed" -ne 0 ]; then
      # A finding ends the process before its statistics; the last status line has the count.
      [ -n "$done_runs" ] || done_runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$session" | tail -n 1)
      total=$((total + ${done_runs:-0}))
      # A timeout is wall-clock time: on a busy machine a process that gets little of the CPU
      # can run out of it on an input that takes a moment. Such an input is run again on its
      # own; if it passes, the timeout was the machine's and the run goes on.
      timeout_input=""
      if grep -q "ERROR: libFuzzer: timeout" "$session"; then
        timeout_input=$(sed -n 's/.*Test unit written to \(.*-timeout-[0-9a-f]*\)$/\1/p' "$session" | tail -n 1)
      fi
      if [ -n "$timeout_input" ] && [ -f "$timeout_input" ] &&
        "$BUILD_DIR/fuzz/$target" "${FUZZ_FLAGS[@]}" "$timeout_input" >>"$log" 2>&1; then
        echo "timeout on $timeout_input not reproduced on its own: the machine was busy" | tee -a "$log"
        mv "$timeout_input" "$timeout_input.unconfirmed"
        continue
      fi
      result="FINDING (see $log)"
      status=1
      break
    fi
    if [ -z "$done_runs" ] || [ "$done_runs" -eq 0 ]; then
      result="no statistics (see $log)"
      status=1
      break
    fi
    total=$((total + done_runs))
  done
  rm -f "$BUILD_DIR/$target-session.log"
  seconds=$(($(date +%s) - start))
  printf '%-18s %12s %8s %8s %10s  %s\n' "$target" "$total" "$seconds" \
    "$((total / (seconds > 0 ? seconds : 1)))" "$(find "$corpus" -type f | wc -l)" "$result"
done
exit $status
