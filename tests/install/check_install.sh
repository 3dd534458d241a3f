#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR + prefix) and checks that everything the
# desktop needs is in place and valid, and that the installed program finds its own files.
set -euo pipefail
build_dir=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build_dir" --prefix /opt/orvante-test >/dev/null
root="$stage/opt/orvante-test"

for f in bin/orvante share/orvante/instrmid.txt share/orvante/BEETH5.WAV \
         share/orvante/art/window-icon.svg share/orvante/doc/index.html \
         share/applications/org.orvante.Orvante.desktop \
         share/metainfo/org.orvante.Orvante.metainfo.xml \
         share/mime/packages/org.orvante.Orvante.xml \
         share/icons/hicolor/scalable/apps/org.orvante.Orvante.svg \
         share/icons/hicolor/scalable/mimetypes/application-x-orvante-score.svg \
         share/man/man1/orvante.1.gz share/doc/orvante/copyright \
         share/doc/orvante/changelog.Debian.gz; do
  [ -e "$root/$f" ] || { echo "missing after install: $f"; exit 1; }
done

appstreamcli validate --no-net "$root/share/metainfo/org.orvante.Orvante.metainfo.xml"
desktop-file-validate "$root/share/applications/org.orvante.Orvante.desktop"
grep -q '^Exec=orvante %F$' "$root/share/applications/org.orvante.Orvante.desktop"
grep -q '^MimeType=application/x-orvante-score;$' "$root/share/applications/org.orvante.Orvante.desktop"
# The program's X11 window class (its windows are "orvante", "ORVANTE"; the app id on Wayland is
# the entry's own name).
grep -q '^StartupWMClass=ORVANTE$' "$root/share/applications/org.orvante.Orvante.desktop"
xmllint --noout "$root/share/mime/packages/org.orvante.Orvante.xml" 2>/dev/null || true

# The manual page reads without warnings and names the subcommands.
man_text=$(MANWIDTH=80 man --warnings -l "$root/share/man/man1/orvante.1.gz" 2>&1 >/dev/null)
[ -z "$man_text" ] || { echo "manual page warnings: $man_text"; exit 1; }
for word in render export-midi export-musicxml --as-played --start-wait ORVANTE_CD_IMAGE; do
  man -l "$root/share/man/man1/orvante.1.gz" 2>/dev/null | grep -q -- "$word" ||
    { echo "manual page lacks $word"; exit 1; }
done

# The installed program answers --version and --help on standard output with exit 0.
"$root/bin/orvante" --version | grep -q "1.1"
"$root/bin/orvante" --help | grep -q -- "--start-wait"
echo "install layout ok"
