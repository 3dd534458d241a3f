#pragma once

#include "playback/PlayedMessage.h"
#include "sound/audiofiles/WaveWriter.h"

#include <QString>
#include <atomic>
#include <functional>

namespace orvante {

struct OfflineRenderRequest {
    PlayedMessages messages;
    // Its extension chooses the kind of file (SoundCodecOfFileName): .wav, .flac, .ogg, .opus or
    // .mp3, in any letter case.
    QString fileName;
    // The recording format the sound is written in: its rate and channels (at the nearest rate
    // the codec takes), its bits for WAV and FLAC. Its codec is the file name's.
    WaveFormat format{44100, 2, 16};
    // Called now and then with the part done (0..1).
    std::function<void(double)> progress;
    // Set from elsewhere (a signal handler, the window's Cancel) to give up; the output is then
    // not written.
    const std::atomic<bool>* cancel = nullptr;
    // Synthesizers rendering side by side, one per core when 0 (the sound is the same).
    int lanes = 0;
};

struct OfflineRenderResult {
    bool ok = false;
    bool cancelled = false; // given up on request: no file was written
    QString error;          // why nothing was written, without the file's name
    qint64 frames = 0;      // engine frames rendered (44,100 per second)
};

// The most a render lets the sound ring on after the last message.
inline constexpr int kRenderTailMs = 1000;

// Plays the messages through the built-in synthesizer offline, as fast as the machine goes,
// each at its time, and writes the sound into a sound file of the format: up to the last message
// and then on until the sound has died away, one second at most. A file name of another kind
// fails at once, with an error naming the kinds that can be written.
OfflineRenderResult RenderToSoundFile(const OfflineRenderRequest& request);

// Bytes of the WAV file for so many engine frames in the format (44-byte header included).
qint64 WaveFileBytes(qint64 engineFrames, const WaveFormat& format);

} // namespace orvante
