#pragma once

#include "sound/devices/MediaDevice.h"
#include "sound/devices/MidiFileReader.h"
#include "sound/engine/AudioSource.h"

#include <atomic>
#include <memory>

namespace orvante {

class AudioEngine;
class SynthSource;

// "sequencer" with a Standard MIDI file: the engine's own render drives it, handing each
// message to the built-in synthesizer at its exact frame. Mixed before the synthesizer.
class SequencerDevice : public MediaDevice, public AudioSource {
public:
    SequencerDevice(AudioEngine& engine, SynthSource& synth);
    ~SequencerDevice() override;

    MciResult load(const QString& fileName);

    MciResult play(std::optional<qint64> fromMs, std::optional<qint64> toMs) override;
    MciResult stop() override;
    MciResult pause() override;
    MciResult resume() override;
    MciResult status(const QList<MciWord>& item, QString* reply) override;
    void close() override;

    void mixInto(float* stereo, int frames, qint64 startFrame) override;
    bool isIdle() const override { return !m_playing.load(std::memory_order_acquire); }

private:
    void halt();
    void silence();
    qint64 positionFrames() const;

    AudioEngine& m_engine;
    SynthSource& m_synth;
    std::unique_ptr<MidiSequence> m_sequence;
    std::atomic<const MidiSequence*> m_active{nullptr};
    std::atomic<bool> m_playing{false};
    std::atomic<std::size_t> m_cursor{0};
    std::atomic<qint64> m_origin{0};   // engine frame of the file's time 0
    std::atomic<qint64> m_endFrame{0}; // file time where playing stops
    qint64 m_stoppedAt = 0;            // file time while not playing
    bool m_paused = false;
};

} // namespace orvante
