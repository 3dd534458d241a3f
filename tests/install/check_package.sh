#!/usr/bin/env bash
# Installs the Debian package on this machine as a user would (apt-get install ./orvante_*.deb),
# runs the installed program (--version, and render of a small score, whose WAV must hold
# sound), then purges the package and checks that it left no file behind: every file the package
# installed is gone, and nothing outside the package databases appeared meanwhile that no other
# package owns. Needs root or sudo; changes the machine only for the length of the check.
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then $SUDO apt-get purge -y -qq orvante >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

if dpkg-query -W -f='${Status}' orvante 2>/dev/null | grep -q "ok installed"; then
  echo "the orvante package is installed already; remove it first (apt-get purge orvante)"
  exit 1
fi

# Files outside the package databases and caches that change with every apt run.
snapshot() {
  find /usr /etc /opt /var/lib -xdev \
    \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/lib/ucf -o -path /var/cache \) \
    -prune -o -print 2>/dev/null | LC_ALL=C sort
}
snapshot >"$work/before"

$SUDO apt-get install -y "$deb" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"; echo "apt-get install failed"; exit 1; }
installed=1
dpkg -L orvante | LC_ALL=C sort >"$work/package-files"
for f in /usr/bin/orvante /usr/share/man/man1/orvante.1.gz /usr/share/doc/orvante/copyright \
         /usr/share/doc/orvante/changelog.Debian.gz /usr/share/orvante/instrmid.txt \
         /usr/share/applications/org.orvante.Orvante.desktop; do
  grep -qx "$f" "$work/package-files" || { echo "not in the package: $f"; exit 1; }
done

# The installed program, from PATH, in a home and folder of its own.
mkdir -p "$work/home" "$work/run"
cp "$here/tune.sng" "$work/run/"
version=$(cd "$work/run" && HOME="$work/home" orvante --version)
[ "$version" = "orvante $(dpkg-query -W -f='${Version}' orvante | sed 's/-[^-]*$//')" ] || {
  echo "orvante --version printed: $version"; exit 1; }
(cd "$work/run" && HOME="$work/home" orvante render tune.sng tune.wav) || {
  echo "orvante render failed"; exit 1; }
# 16-bit PCM after the 44-byte header: the loudest sample must be well above silence.
peak=$(tail -c +45 "$work/run/tune.wav" | od -An -v -t d2 -w2 |
  awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }')
[ "$(head -c 4 "$work/run/tune.wav")" = RIFF ] && [ "$peak" -gt 3000 ] || {
  echo "the rendered WAV holds no sound (peak $peak)"; exit 1; }
man -l /usr/share/man/man1/orvante.1.gz 2>/dev/null | grep -q "render" || {
  echo "the manual page does not read"; exit 1; }

$SUDO apt-get purge -y -qq orvante >/dev/null
installed=0
# Packages apt brought in for it (as its install log names them) go again too.
pulled=$(awk '/^The following NEW packages will be installed/ { on = 1; next }
              on && /^  / { for (i = 1; i <= NF; ++i) if ($i != "orvante") print $i; next }
              { on = 0 }' "$work/install.log" | tr '\n' ' ')
if [ -n "$pulled" ]; then $SUDO apt-get purge -y -qq $pulled >/dev/null; fi

left=0
while read -r f; do
  if [ -f "$f" ] || [ -L "$f" ]; then echo "left behind: $f"; left=1; fi
  if [ -d "$f" ] && ! grep -qx "$f" "$work/before"; then echo "left behind: $f/"; left=1; fi
done <"$work/package-files"
snapshot >"$work/after"
while read -r f; do
  # Another package's file (the machine is shared and others may install meanwhile).
  if dpkg -S "$f" >/dev/null 2>&1; then continue; fi
  echo "appeared and stayed: $f"; left=1
done < <(comm -13 "$work/before" "$work/after")
[ "$left" = 0 ] || exit 1
echo "package installs, runs (peak $peak) and removes cleanly"
