#!/usr/bin/env bash
# Builds the Debian package of the program in build/ (or $ORVANTE_BUILD_DIR)/package:
#   scripts/package.sh           # orvante_<version>-1_<arch>.deb, checked by lintian
#   scripts/package.sh --check   # and installs it on this machine, runs the installed program,
#                                # removes it again and checks that no file is left behind
# Install it by hand with: apt-get install ./build/package/orvante_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${ORVANTE_BUILD_DIR:-build}
bash scripts/build.sh orvante
out="$PWD/$BUILD_DIR/package"
rm -rf "$out"
(cd "$BUILD_DIR" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/orvante_*.deb)
echo "built $deb"
dpkg-deb --field "$deb" Package Version Depends Recommends

# lintian ends non-zero on an error; its warnings and notes are printed for the reader.
lintian --display-level '>=warning' "$deb" || { echo "lintian reports errors"; exit 1; }
echo "lintian: no error"

if [ "${1:-}" = "--check" ]; then
  bash tests/install/check_package.sh "$deb"
fi
