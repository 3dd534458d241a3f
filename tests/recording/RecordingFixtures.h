#pragma once

#include "recording/RecordingFormat.h"
#include "recording/RecordingStudio.h"
#include "sound/SoundSystem.h"
#include "support/DiscImage.h"
#include "support/FakeRecordingHost.h"
#include "support/FileFlowFakes.h"
#include "support/WavFile.h"

#include <QString>
#include <optional>
#include <vector>

namespace orvante::test {

// One offline sound system for the whole test program (the SoundFont loads once).
SoundSystem& RecordingSound();
// Silence, every media device closed, the synthesizer reset.
void ResetRecordingSound(SoundSystem& sound);

// A note of a fixture: MIDI pitch, start and length in seconds.
struct TimedNote {
    int pitch;
    double start;
    double length;
};

// A type-0 Standard MIDI file at 120 beats a minute on channel 1 with the given program.
bool WriteMidiFile(const QString& fileName, int program, const std::vector<TimedNote>& notes);

// The studio's host with the real media sources of the sound system.
class MediaRecordingHost : public testing::FakeRecordingHost {
public:
    explicit MediaRecordingHost(MediaControl& media) : m_media(media) {}
    void PlayMidiFile(const QString& fileName) override;
    void StopMidiFile() override;
    void PlayCdTrack(const QString& trackText) override;
    void StopCdAudio() override;
    void StopWaveFile() override;

private:
    MediaControl& m_media;
};

double MidiHz(int pitch);

// Checks a recorded file: the header of the format, a length within `lengthTolerance` seconds,
// and for every note an onset near its start and its pitch while it sounds (times relative to
// `offset` seconds into the file). Returns the file for further checks.
std::optional<WavFile> CheckRecording(const QString& fileName, const RecordingFormat& format,
                                      double seconds, double lengthTolerance,
                                      const std::vector<TimedNote>& notes, double offset = 0.0);

} // namespace orvante::test
