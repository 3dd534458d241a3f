#!/usr/bin/env bash
# Checks the include rules between the layers of src/:
#  - nothing outside src/app includes app/ (the app wires everything and sits on top);
#  - the window vocabulary in src/look includes nothing of ours but look/;
#  - the core (files directly in a subsystem folder) includes no widgets, no ui/, look/ or app/.
# Prints every offending line and fails when there is one.
set -u
src=${1:?usage: check_layers.sh SRC_DIR}
cd "$src" || exit 2
status=0
report() {
    if [ -n "$2" ]; then
        printf '%s\n%s\n\n' "$1" "$2"
        status=1
    fi
}

report "Outside app/, these include app/:" \
    "$(grep -rnE '#include "app/' --include='*.h' --include='*.cpp' . | grep -v '^\./app/')"

report "look/ includes something of ours above it:" \
    "$(grep -rnE '#include "[a-z]+/' look | grep -vE '#include "look/')"

core_files=$(find . -mindepth 2 -maxdepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) \
    ! -path './app/*' ! -path './look/*')
# shellcheck disable=SC2086
report "The core includes widgets or a widget layer:" \
    "$(grep -nE '#include ("([a-z]+/ui|look|app)/|<Qt?Widgets|<QWidget>|<QApplication>)' $core_files)"

exit $status
