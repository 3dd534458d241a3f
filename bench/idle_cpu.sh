#!/usr/bin/env bash
# Idle CPU of the program: the CPU time (user + system, all threads, from /proc/PID/stat) the
# program uses over SECONDS while nothing happens, as a percentage of one core. Measured with the
# main window open and with the recording window open, each without a sound server (the null
# clock), with a private PulseAudio server that has a null sink, and with a private PipeWire stack
# (its own session bus, PipeWire, WirePlumber and PipeWire's PulseAudio service) with a null sink.
# Prints figures only.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]   (goal: at most 1% of one core)
# The private X server takes a display number no other server uses (-displayfd).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(realpath "${1:-build}")
SECONDS_IDLE=${2:-30}
ORVANTE=$BUILD/orvante
WORK=$(mktemp -d /tmp/h14idle-bench.XXXXXX)
XVFB= PULSE= PROGRAM= PIPEWIRE_PIDS=

# Ends a process: politely first, then for certain (a program with an audio device open may not
# heed SIGTERM).
end_process() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

stop_all() {
  [ -n "$PROGRAM" ] && end_process "$PROGRAM"
  for pid in $PULSE $PIPEWIRE_PIDS $XVFB; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $PULSE $PIPEWIRE_PIDS $XVFB; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$WORK"
}
trap stop_all EXIT
trap 'exit 130' INT TERM HUP

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$WORK/display")"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

start_pulse() {
  mkdir -p "$WORK/pulse-run" "$WORK/pulse-home"
  chmod 700 "$WORK/pulse-run"
  XDG_RUNTIME_DIR="$WORK/pulse-run" HOME="$WORK/pulse-home" pulseaudio -n --daemonize=no \
    --exit-idle-time=-1 --disallow-exit --use-pid-file=no --system=no \
    -L "module-null-sink sink_name=bench" \
    -L "module-native-protocol-unix auth-anonymous=1" >"$WORK/pulse.log" 2>&1 &
  PULSE=$!
  for _ in $(seq 100); do [ -S "$WORK/pulse-run/pulse/native" ] && return 0; sleep 0.1; done
  echo "the sound server did not start:" >&2; cat "$WORK/pulse.log" >&2; return 1
}

stop_pulse() {
  kill "$PULSE" 2>/dev/null || true
  wait "$PULSE" 2>/dev/null || true
  PULSE=
}

# A PipeWire stack as a desktop session runs it, in the same runtime folder the program is
# pointed at; the null sink is the default sink.
start_pipewire() {
  local run="$WORK/pulse-run"
  rm -rf "$run" # what the PulseAudio server left there
  mkdir -p "$run" "$WORK/pipewire-home"
  chmod 700 "$run"
  local environment=(env -u PULSE_SERVER -u DISPLAY -u PIPEWIRE_REMOTE HOME="$WORK/pipewire-home"
    XDG_RUNTIME_DIR="$run" PIPEWIRE_RUNTIME_DIR="$run" XDG_CONFIG_HOME="$WORK/pipewire-home/config"
    XDG_STATE_HOME="$WORK/pipewire-home/state" DBUS_SESSION_BUS_ADDRESS="unix:path=$run/bus")
  "${environment[@]}" dbus-daemon --session --nofork --nopidfile --address="unix:path=$run/bus" \
    >"$WORK/dbus.log" 2>&1 &
  PIPEWIRE_PIDS="$!"
  for _ in $(seq 100); do [ -S "$run/bus" ] && break; sleep 0.1; done
  "${environment[@]}" pipewire >"$WORK/pipewire.log" 2>&1 &
  PIPEWIRE_PIDS="$! $PIPEWIRE_PIDS"
  for _ in $(seq 100); do [ -S "$run/pipewire-0" ] && break; sleep 0.1; done
  "${environment[@]}" wireplumber >"$WORK/wireplumber.log" 2>&1 &
  PIPEWIRE_PIDS="$! $PIPEWIRE_PIDS"
  "${environment[@]}" pipewire-pulse >"$WORK/pipewire-pulse.log" 2>&1 &
  PIPEWIRE_PIDS="$! $PIPEWIRE_PIDS"
  for _ in $(seq 100); do [ -S "$run/pulse/native" ] && break; sleep 0.1; done
  export PULSE_SERVER="unix:$run/pulse/native"
  pactl load-module module-null-sink sink_name=bench >/dev/null
  for _ in $(seq 50); do
    pactl set-default-sink bench 2>/dev/null && pactl info | grep -q '^Default Sink: bench$' && break
    sleep 0.1
  done
  unset PULSE_SERVER
}

stop_pipewire() {
  for pid in $PIPEWIRE_PIDS; do kill "$pid" 2>/dev/null || true; done
  for pid in $PIPEWIRE_PIDS; do wait "$pid" 2>/dev/null || true; done
  PIPEWIRE_PIDS=
}

# measure NAME SERVER(yes|no) RECORD_WINDOW(yes|no)
measure() {
  local name=$1 server=$2 record=$3 home="$WORK/home-$RANDOM"
  mkdir -p "$home/run" && chmod 700 "$home/run"
  local run="$home/run"
  [ "$server" = yes ] && run="$WORK/pulse-run"
  env -u PULSE_SERVER -u SDL_AUDIODRIVER HOME="$home" XDG_RUNTIME_DIR="$run" \
    XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" \
    QT_QPA_PLATFORM=xcb "$ORVANTE" --start-wait 0 >"$WORK/program.log" 2>&1 &
  PROGRAM=$!
  local window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^ORVANTE  Recording' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "$name: the main window did not appear"; cat "$WORK/program.log"
    end_process "$PROGRAM"; PROGRAM=; return
  fi
  if [ "$record" = yes ]; then
    # Toolbar button 6 of the control panel, below the menu bar (the layout's own twips / 15).
    local height menubar
    height=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p')
    menubar=$((height - 6720 / 15))
    sleep 1
    local record=
    for _ in $(seq 10); do
      xdotool mousemove --window "$window" 207 $((menubar + 20)) click 1
      sleep 1
      record=$(xdotool search --onlyvisible --name '^Recording Studio$' 2>/dev/null | head -1) && [ -n "$record" ] && break
    done
    if [ -z "$record" ]; then
      echo "$name: the recording window did not open"; end_process "$PROGRAM"; PROGRAM=; return
    fi
    xdotool mousemove 1270 1010 # the pointer away from every control
  fi
  sleep 3 # start-up settles
  local hz t0 t1
  hz=$(getconf CLK_TCK)
  t0=$(ticks_of "$PROGRAM")
  sleep "$SECONDS_IDLE"
  t1=$(ticks_of "$PROGRAM")
  local output
  output=$(grep -o 'output: .*' "$WORK/program.log" | head -1 || true)
  awk -v n="$name" -v d=$((t1 - t0)) -v hz="$hz" -v s="$SECONDS_IDLE" \
    'BEGIN { printf "%-44s %6.2f%% of one core (%.2f s CPU in %d s)\n", n, 100 * d / hz / s, d / hz, s }'
  end_process "$PROGRAM"
  PROGRAM=
}

echo "== idle CPU over $SECONDS_IDLE s (goal: <= 1% of one core); load average $(cut -d' ' -f1 /proc/loadavg)"
measure "main window, no sound server" no no
measure "recording window, no sound server" no yes
start_pulse
measure "main window, sound server (null sink)" yes no
measure "recording window, sound server (null sink)" yes yes
stop_pulse
start_pipewire
measure "main window, PipeWire (null sink)" yes no
measure "recording window, PipeWire (null sink)" yes yes
stop_pipewire
