/*
 * Sound for tests without a device or a running clock: a single system is built on first use and
 * then shared, brought back to a known state through its own MCI and MIDI commands, and moved
 * forward by rendering frames.
 */
#include "SoundTestSystem.h"

#include "media/MediaControl.h"
#include "midi/MidiPort.h"
#include "sound/synth/SynthSource.h"

#include <cmath>

namespace orvante::test {

SoundSystem& OfflineSound() {
    static SoundSystem sound([] {
        SoundSystemOptions options;
        options.output = SoundSystemOptions::Output::Offline;
        return options;
    }());
    return sound;
}

void ResetSound(SoundSystem& sound) {
    sound.mediaControl().MciCommand(QStringLiteral("close all"));
    MidiOut out(sound.midiPort(), nullptr);
    out.OpenMidiOut(MidiOut::MIDI_MAPPER);
    out.SendShortMessage(0xFF, 0, 0); // system reset: programs, controllers, notes
    out.AllSoundOff();
    out.CloseMidiOut();
    sound.synth().setEffectsEnabled(true);
    RenderSeconds(sound, 0.05);
}

std::vector<float> RenderSeconds(SoundSystem& sound, double seconds) {
    // Rounded, not truncated: 0.05 s at 44100 Hz is 2205 frames.
    return sound.engine().renderFrames(
        static_cast<int>(std::lround(seconds * AudioEngine::SampleRate)));
}

} // namespace orvante::test
