#!/usr/bin/env bash
# Playback benchmarks; prints figures and ratios.
#  (a) real-time playback timing through the built-in synthesizer and the null clock: 200
#      columns of 152 ms, onsets against their ideal times, idle and with the other core busy,
#      next to a plain chained window timer (precise and coarse) for comparison;
#  (b) "orvante render" of a 990-column four-voice score against the synthesizer's own
#      command-line fast render of the same notes (exported with "orvante export-midi"),
#      whole process against whole process, same SoundFont, alternating runs.
# Usage: bench/playback_bench.sh [BUILD_DIR] [a|b|all]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
WHAT=${2:-all}
ORVANTE=$BUILD/orvante
TIMING=$BUILD/bench/PlaybackTimingBench
SF2=${ORVANTE_SOUNDFONT:-/usr/share/sounds/sf2/FluidR3_GM.sf2}
RUNS=${RUNS:-3}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"; [ -n "${BUSY:-}" ] && kill "$BUSY" 2>/dev/null || true' EXIT

if [ "$WHAT" = a ] || [ "$WHAT" = all ]; then
  echo "== (a) real-time playback timing, 200 columns of 152 ms (goal: worst <= 1.5 ms, no drift)"
  for mode in ideal chained-precise chained-coarse; do
    SDL_AUDIODRIVER=dummy "$TIMING" --mode "$mode" --columns 200
  done
  echo "-- with the other core busy"
  ( while :; do :; done ) &
  BUSY=$!
  for mode in ideal chained-precise; do
    SDL_AUDIODRIVER=dummy "$TIMING" --mode "$mode" --columns 200
  done
  kill "$BUSY"; BUSY=
fi

if [ "$WHAT" = b ] || [ "$WHAT" = all ]; then
  echo "== (b) render of a 990-column four-voice score (goal: >= 1.2x the synthesizer's CLI)"
  python3 - "$WORK/big.sng" <<'PY'
import sys, random
random.seed(7)
lines = ["ORVANTE  SCORE"]
for c in range(990):
    rows = [random.randint(1, 18) if random.random() < 0.85 else -3 for _ in range(4)]
    beat = random.choice([1, 1, 1, 2])
    if all(r < 1 for r in rows):
        lines.append(",".join(["0", str(beat)] * 4) + ",")
    else:
        lines.append(",".join(f"{r},{beat}" for r in rows) + ",")
lines += ["", ""]
open(sys.argv[1], "wb").write(("\r\n".join(lines) + "\r\n").encode())
PY
  OPTS=(--voices 1,2,3,4 --instruments 0,42,73,33 --last 990)
  "$ORVANTE" export-midi "$WORK/big.sng" "$WORK/big.mid" "${OPTS[@]}"
  ours=(); theirs=()
  for i in $(seq "$RUNS"); do
    t0=$(date +%s.%N)
    ORVANTE_SOUNDFONT="$SF2" "$ORVANTE" render "$WORK/big.sng" "$WORK/ours.wav" "${OPTS[@]}" 2>/dev/null
    t1=$(date +%s.%N)
    fluidsynth -ni -F "$WORK/theirs.wav" -r 44100 "$SF2" "$WORK/big.mid" >/dev/null 2>&1
    t2=$(date +%s.%N)
    ours+=("$(echo "$t1 - $t0" | bc -l)"); theirs+=("$(echo "$t2 - $t1" | bc -l)")
  done
  python3 - "${ours[*]}" "${theirs[*]}" "$WORK/ours.wav" "$WORK/theirs.wav" <<'PY'
import sys, statistics, wave
ours = [float(x) for x in sys.argv[1].split()]
theirs = [float(x) for x in sys.argv[2].split()]
def seconds(name):
    with wave.open(name) as w:
        return w.getnframes() / w.getframerate()
audio = seconds(sys.argv[3])
mo, mt = statistics.median(ours), statistics.median(theirs)
print(f"audio: ours {audio:.1f} s, theirs {seconds(sys.argv[4]):.1f} s")
print("orvante render  runs: " + " ".join(f"{x:.2f}" for x in ours) + f"  median {mo:.2f} s ({audio / mo:.0f}x real time)")
print("fluidsynth -F   runs: " + " ".join(f"{x:.2f}" for x in theirs) + f"  median {mt:.2f} s ({audio / mt:.0f}x real time)")
print(f"ratio (theirs / ours): {mt / mo:.2f}x")
PY
fi
