#!/usr/bin/env bash
# Playback benchmarks; prints figures and ratios.
#  (a) real-time playback timing through the built-in synthesizer and the null clock: 200
#      columns of 152 ms, onsets against their ideal times, idle and with the other core busy,
#      next to a plain chained window timer (precise and coarse) for comparison;
#  (b) "orvante render" of a 990-column four-voice score against the synthesizer's own
#      command-line fast render of the same notes (exported with "orvante export-midi"), by
#      default and with its own multi-core rendering (-o synth.cpu-cores=2), whole process
#      against whole process, same SoundFont, alternating runs. Wall time counts: run it on an
#      otherwise idle machine.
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
  echo "== (b) render of a 990-column four-voice score on $(nproc) cores (goal: >= 1.8x the synthesizer's CLI)"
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
  ORVANTE_SOUNDFONT="$SF2" python3 - "$RUNS" "$ORVANTE" "$SF2" "$WORK" "${OPTS[@]}" <<'PY'
import os, resource, statistics, subprocess, sys, time, wave
runs, orvante, sf2, work, opts = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
ours_cmd = [orvante, "render", f"{work}/big.sng", f"{work}/ours.wav"] + opts
theirs_cmd = ["fluidsynth", "-ni", "-F", f"{work}/theirs.wav", "-r", "44100", sf2, f"{work}/big.mid"]
cores_cmd = ["fluidsynth", "-ni", "-o", "synth.cpu-cores=2", "-F", f"{work}/cores.wav", "-r", "44100",
             sf2, f"{work}/big.mid"]
def measure(cmd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.monotonic()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.monotonic() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu
ours, theirs, cores = [], [], []
for _ in range(runs):  # alternating, side by side
    ours.append(measure(ours_cmd))
    theirs.append(measure(theirs_cmd))
    cores.append(measure(cores_cmd))
def seconds(name):
    with wave.open(name) as w:
        return w.getnframes() / w.getframerate()
audio = seconds(f"{work}/ours.wav")
print(f"audio: ours {audio:.1f} s, theirs {seconds(f'{work}/theirs.wav'):.1f} s; load average {os.getloadavg()[0]:.1f}")
for name, r in (("orvante render          ", ours), ("fluidsynth -F           ", theirs),
                ("fluidsynth -F, 2 cores  ", cores)):
    w = statistics.median(x[0] for x in r); c = statistics.median(x[1] for x in r)
    print(f"{name}  wall " + " ".join(f"{x[0]:.2f}" for x in r) + f"  median {w:.2f} s ({audio / w:.0f}x real time);"
          f"  cpu median {c:.2f} s")
wo = statistics.median(x[0] for x in ours); wt = statistics.median(x[0] for x in theirs)
co = statistics.median(x[1] for x in ours); ct = statistics.median(x[1] for x in theirs)
wc = statistics.median(x[0] for x in cores); cc = statistics.median(x[1] for x in cores)
print(f"ratio (CLI default / ours): wall {wt / wo:.2f}x, cpu {ct / co:.2f}x  (goal: wall >= 1.8x)")
print(f"ratio (CLI 2 cores / ours): wall {wc / wo:.2f}x, cpu {cc / co:.2f}x")
print(f"load average after the runs {os.getloadavg()[0]:.1f}")
PY
fi
