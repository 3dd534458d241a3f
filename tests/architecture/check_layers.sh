#!/usr/bin/env bash
# Checks the rules between the layers of src/ that docs/ARCHITECTURE.md states, by the includes
# of every file and, given the build folder, by what each library links:
#  - nothing outside src/app includes app/, and of the sound system app/ knows only its builder
#    (main.cpp includes sound/SoundSystem.h);
#  - the window vocabulary in src/look includes nothing of ours but look/;
#  - the core (files directly in a subsystem folder) includes no widgets, no ui/, look/ or app/,
#    and of the sound system only the part an offline render needs (engine, synth, audiofiles);
#  - no ui/ folder and no look/ file reaches into the sound system;
#  - the sound system includes of the rest only the interfaces it implements;
#  - inside the sound system each room includes only the rooms listed for it below (the builder,
#    SoundSystem, at the top may include them all): a media device never reaches an output or the
#    sound server's connection, only the builder knows the concrete outputs;
#  - the render library links none of ours, and neither it nor the core links a device library
#    (sound server, audio library, JACK, ALSA, disc reader).
# Prints every offending line and fails when there is one.
set -u
src=${1:?usage: check_layers.sh SRC_DIR [BUILD_DIR]}
build=${2:-}
cd "$src" || exit 2
status=0
report() {
    if [ -n "$2" ]; then
        printf '%s\n%s\n\n' "$1" "$2"
        status=1
    fi
}
# The "ours" includes of the files given: file:line:#include "x/y.h"
ours() { grep -nHE '#include "[a-z]+/' "$@" /dev/null; }

report "Outside app/, these include app/:" \
    "$(grep -rnE '#include "app/' --include='*.h' --include='*.cpp' . | grep -v '^\./app/')"

report "app/ reaches into the sound system beyond its builder in main.cpp:" \
    "$(grep -rnE '#include "sound/' app | grep -vE '^app/main\.cpp:[0-9]+:#include "sound/SoundSystem\.h"')"

report "look/ includes something of ours above it:" \
    "$(grep -rnE '#include "[a-z]+/' look | grep -vE '#include "look/')"

core_dirs="score midi staff playback editing files media recording guidance notation"
core_files=$(for d in $core_dirs; do find "$d" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \); done)
# shellcheck disable=SC2086
report "The core includes widgets or a widget layer:" \
    "$(grep -nHE '#include ("([a-z]+/ui|look|app)/|<Qt?Widgets|<QWidget>|<QApplication>)' $core_files /dev/null)"

# shellcheck disable=SC2086
report "The core includes a part of the sound system other than engine, synth and audiofiles:" \
    "$(ours $core_files | grep -E '#include "sound/' | grep -vE '#include "sound/(engine|synth|audiofiles)/')"

report "A ui/ folder or look/ reaches into the sound system:" \
    "$(grep -rnE '#include "sound/' look ./*/ui)"

report "The sound system includes of the rest more than the interfaces it implements:" \
    "$(grep -rnE '#include "[a-z]+/' sound | grep -vE '#include "(sound/|midi/MidiPort\.h|media/(MediaControl|MciCommandText|SoundInput)\.h)')"

# room: the rooms (besides itself) it may include
rooms=(
    "engine:"
    "synth:engine"
    "audiofiles:engine"
    "server:engine"
    "output:engine server"
    "input:engine server"
    "midiports:engine synth"
    "devices:engine synth audiofiles input"
)
known=""
for entry in "${rooms[@]}"; do
    room=${entry%%:*}
    allowed="$room ${entry#*:}"
    known="$known $room"
    if [ ! -d "sound/$room" ]; then
        report "The sound system has no room $room (named in this check):" "sound/$room"
        continue
    fi
    pattern=$(printf '%s|' $allowed)
    report "sound/$room includes a room it may not use (it may use: $allowed):" \
        "$(grep -rnE '#include "sound/' "sound/$room" | grep -vE "#include \"sound/(${pattern%|})/")"
done
for dir in sound/*/; do
    room=$(basename "$dir")
    case " $known " in
    *" $room "*) ;;
    *) report "A room of the sound system without rules in this check:" "sound/$room" ;;
    esac
done

if [ -n "$build" ]; then
    links="$build/library-links.txt"
    if [ ! -f "$links" ]; then
        report "No list of the libraries' links in the build folder:" "$links"
    else
        devices='PULSE|SDL2|JACK|ALSA|CDIO'
        report "The core or the render library links a device library:" \
            "$(grep -E '^orvante_(core|render):' "$links" | grep -E "PkgConfig::($devices)")"
        report "The render library links a library of ours:" \
            "$(grep -E '^orvante_render:' "$links" | grep -E 'orvante_(core|sound|ui)')"
        report "The core links the sound system's devices or the widgets:" \
            "$(grep -E '^orvante_core:' "$links" | grep -E 'orvante_(sound|ui)')"
    fi
fi

exit $status
