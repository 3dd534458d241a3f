// Plays one organ note through the sound system's real-time output (the desktop's sound server
// where there is one) until it is killed: a program the tests can stop and let go on, as a busy
// machine does. Prints "playing" once the note is on, and every message of the sound output.
#include "midi/MidiOut.h"
#include "sound/SoundSystem.h"

#include <QString>
#include <cstdio>
#include <unistd.h>

int main() {
    orvante::SoundSystemOptions options;
    options.soundFonts = {QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")};
    options.sequencerDevice = QStringLiteral("/nonexistent/snd/seq");
    orvante::SoundSystem sound(options);
    sound.setOutputMessages([](const QString& text) {
        std::printf("%s\n", qPrintable(text));
        std::fflush(stdout);
    });
    orvante::MidiOut out(sound.midiPort(), nullptr);
    if (!out.OpenMidiOut(0))
        return 1;
    out.SelectProgram(0, 0, 16); // an organ: it sounds for as long as its key is down
    out.NoteOn(0, 60, 100);
    std::printf("playing on %s\n", qPrintable(sound.outputName()));
    std::fflush(stdout);
    for (;;)
        ::pause();
}
