#pragma once

#include "sound/devices/MediaDevice.h"
#include "sound/engine/AudioSource.h"

#include <atomic>
#include <memory>
#include <vector>

namespace orvante {

class AudioEngine;

// "waveaudio" with a file: the whole file is decoded and resampled when opened, then mixed
// by the audio thread.
class WaveDevice : public MediaDevice, public AudioSource {
public:
    explicit WaveDevice(AudioEngine& engine);
    ~WaveDevice() override;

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

    AudioEngine& m_engine;
    std::unique_ptr<std::vector<float>> m_clip; // owned here, read by the audio thread
    std::atomic<const float*> m_samples{nullptr};
    std::atomic<qint64> m_frames{0};
    std::atomic<qint64> m_position{0};
    std::atomic<qint64> m_end{0};
    std::atomic<bool> m_playing{false};
    bool m_paused = false;
};

} // namespace orvante
