#!/usr/bin/env bash
# Installs the Debian packages ORVANTE needs to build, run and test.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-svg-dev libgl-dev
  libfluidsynth-dev fluidsynth fluid-soundfont-gm timgm6mb-soundfont
  jackd1 libjack-dev libasound2-dev libsdl2-dev libpulse-dev libsndfile1-dev libsoxr-dev
  libcdio-dev libcdio-paranoia-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  pulseaudio pulseaudio-utils
  fonts-liberation fonts-dejavu-core
  xvfb xauth xdotool libx11-dev libxext-dev libxtst-dev
  weston qt6-wayland
  clang libclang-rt-14-dev
  appstream desktop-file-utils shared-mime-info
  dpkg-dev file lintian man-db
  gdb
  # The exports' tests: MuseScore imports the MusicXML and MIDI files, ffmpeg decodes the renders.
  musescore3 ffmpeg
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
