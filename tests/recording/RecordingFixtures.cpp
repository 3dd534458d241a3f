/*
 * Gives the recording tests one shared offline sound system, a writer of small MIDI files, a host
 * that passes its calls on to the media functions, and a checker for the recorded WAV. A test
 * resets the sound system, has a list of timed notes played, and hands the same list to the
 * checker, which looks for those notes in the samples. The sound system outlives each test, so the
 * reset has to come before a new recording.
 */
#include "RecordingFixtures.h"

#include "media/MediaControl.h"
#include "media/MediaPlayer.h"
#include "midi/MidiOut.h"
#include "sound/engine/AudioEngine.h"
#include "sound/synth/SynthSource.h"
#include "support/MidiFileBuilder.h"
#include "support/SignalAnalysis.h"
#include "support/WavHeaderCheck.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace orvante::test {

SoundSystem& RecordingSound() {
    // Built on the first call and kept until the program ends, so later callers get the same
    // object with whatever state it was left in.
    static SoundSystem sound([] {
        SoundSystemOptions options;
        options.output = SoundSystemOptions::Output::Offline;
        return options;
    }());
    return sound;
}

void ResetRecordingSound(SoundSystem& sound) {
    sound.mediaControl().MciCommand(QStringLiteral("close all"));
    MidiOut out(sound.midiPort(), nullptr);
    out.OpenMidiOut(MidiOut::MIDI_MAPPER);
    out.SendShortMessage(0xFF, 0, 0);
    out.AllSoundOff();
    out.CloseMidiOut();
    // Moves the offline engine on by a tenth of a second, so the reset is behind it when the next
    // test starts to record.
    sound.engine().renderFrames(AudioEngine::SampleRate / 10);
}

bool WriteMidiFile(const QString& fileName, int program, const std::vector<TimedNote>& notes) {
    constexpr double kTicksPerSecond = 960.0; // 480 ticks a quarter note at 120 beats a minute
    MidiFileBuilder midi(480);
    const int track = midi.addTrack();
    midi.tempo(track, 0, 500000);
    midi.message(track, 0, 0xC0, static_cast<quint8>(program));
    for (const TimedNote& n : notes) {
        const auto on = static_cast<qint64>(std::lround(n.start * kTicksPerSecond));
        // Rounded from the end time itself, not from a rounded length, which keeps the error
        // within half a tick: a note at 0.7 s lasting 0.4 s runs from tick 672 to 1056.
        const auto off = static_cast<qint64>(std::lround((n.start + n.length) * kTicksPerSecond));
        midi.message(track, on, 0x90, static_cast<quint8>(n.pitch), 0x64);
        midi.message(track, off, 0x80, static_cast<quint8>(n.pitch), 0);
    }
    return midi.write(fileName, 0);
}

void MediaRecordingHost::PlayMidiFile(const QString& fileName) {
    FakeRecordingHost::PlayMidiFile(fileName);
    // The orvante:: prefix is needed here and in the overrides below: the bare name would find the
    // member function, not the free one.
    orvante::PlayMidiFile(m_media, fileName);
}
void MediaRecordingHost::StopMidiFile() {
    FakeRecordingHost::StopMidiFile();
    orvante::StopMidiFile(m_media);
}
void MediaRecordingHost::PlayCdTrack(const QString& trackText) {
    FakeRecordingHost::PlayCdTrack(trackText);
    orvante::PlayCdTrack(m_media, trackText);
}
void MediaRecordingHost::StopCdAudio() {
    FakeRecordingHost::StopCdAudio();
    orvante::StopCdAudio(m_media);
}
void MediaRecordingHost::StopWaveFile() {
    FakeRecordingHost::StopWaveFile();
    orvante::StopWaveFile(m_media);
}

double MidiHz(int pitch) {
    // Twelve semitones double the frequency from A at 440 Hz (pitch 69), so 81 gives 880. Dividing
    // by 12.0 keeps the fraction that integer division would drop.
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

std::optional<WavFile> CheckRecording(const QString& fileName, const RecordingFormat& format,
                                      double seconds, double lengthTolerance,
                                      const std::vector<TimedNote>& notes, double offset) {
    auto wav = ReadWav(fileName);
    EXPECT_TRUE(wav.has_value()) << fileName.toStdString();
    if (!wav) {
        return std::nullopt;
    }
    ExpectWavHeaderOf(*wav, format);
    // The RIFF size leaves out its own first 8 bytes, so a plain 44-byte header counts as 36; more
    // is allowed for extra chunks.
    EXPECT_GE(wav->riffSize, 36 + wav->dataSize);

    const double rate = format.samplesPerSecond;
    const double length = static_cast<double>(wav->frames()) / rate;
    EXPECT_NEAR(length, seconds, lengthTolerance);

    const std::vector<float> mono = wav->channels == 2 ? ChannelOf(wav->samples) : wav->samples;
    const auto at = [&](double s) {
        // Clamped at zero because a search may begin before the file does: a first note at 0.05 s
        // less 0.06 s would be negative, which must not be converted to an unsigned index.
        return static_cast<std::size_t>(std::max(0.0, (s + offset) * rate));
    };
    const auto pitchIn = [&](double from, double to) {
        return EstimatePitch(mono, rate, at(from), at(to) - at(from), 60.0,
                             std::min(2000.0, rate / 4));
    };
    // Quiet before the first note, which starts on time.
    if (!notes.empty()) {
        // The first entry is taken as the earliest note, so callers list notes in time order.
        const TimedNote& first = notes.front();
        if (first.start + offset > 0.08) {
            EXPECT_LT(Rms(mono, 0, at(first.start - 0.05)), 0.01);
        }
        const auto onset = FindOnset(mono, 0.02, at(first.start - 0.06), 32);
        EXPECT_TRUE(onset.has_value());
        if (onset) {
            EXPECT_NEAR(static_cast<double>(*onset) / rate - offset, first.start, 0.05);
        }
    }
    // Each note's pitch just after its start and just before its end: the pitch changes at the
    // notes' times.
    for (const TimedNote& n : notes) {
        SCOPED_TRACE(QStringLiteral("note %1 at %2 s").arg(n.pitch).arg(n.start).toStdString());
        // Keeps 40 ms clear at both ends of the note, so a note must last more than 0.08 s. One of
        // 0.2 s is measured for 0.1 s, from 0.04 s and from 0.06 s after its start.
        const double window = std::min(0.1, n.length - 0.08);
        const double hz = MidiHz(n.pitch);
        for (const double from : {n.start + 0.04, n.start + n.length - 0.04 - window}) {
            const auto pitch = pitchIn(from, from + window);
            EXPECT_TRUE(pitch.has_value()) << "at " << from << " s";
            if (pitch) {
                // Three percent is about half a semitone, so a neighbouring note, some 6 percent
                // away, fails.
                EXPECT_NEAR(*pitch, hz, hz * 0.03) << "at " << from << " s";
            }
        }
    }
    return wav;
}

} // namespace orvante::test
