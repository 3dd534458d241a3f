#pragma once

#include "sound/AudioSource.h"
#include "sound/FloatRing.h"
#include "sound/MediaDevice.h"
#include "sound/WaveWriter.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace orvante {

class AudioEngine;

// "new type waveaudio": records the engine's output mix (everything the program plays). The
// audio thread fills a ring; a collector thread moves it into memory; "save" writes the WAV in
// the format set. The recording stays until it is saved or the device is closed.
class CaptureDevice : public MediaDevice, public AudioTap {
public:
    explicit CaptureDevice(AudioEngine& engine);
    ~CaptureDevice() override;

    MciResult openNew();

    MciResult record(bool overwrite) override;
    MciResult stop() override;
    MciResult save(const QString& fileName) override;
    MciResult setItems(const std::vector<std::pair<QString, qint64>>& items) override;
    MciResult status(const QList<MciWord>& item, QString* reply) override;
    void close() override;

    void tap(const float* stereo, int frames, qint64 startFrame) override;
    // Idle unless recording or keeping a sound input current.
    bool isIdle() const override {
        return !m_recording.load(std::memory_order_acquire) &&
               m_input.load(std::memory_order_acquire) == nullptr;
    }

    // Sound from outside (the system's input) to record with the mix; nullptr for none. The
    // ring must stay alive until it is replaced.
    void setInput(FloatRing* input);

    // Frames the ring could not take (0 unless the collector fell far behind).
    qint64 droppedFrames() const { return m_dropped.load(); }

private:
    void collect();
    void collectLoop();
    qint64 recordedFrames();

    AudioEngine& m_engine;
    FloatRing m_ring;
    std::atomic<bool> m_recording{false};
    std::atomic<qint64> m_dropped{0};
    std::atomic<FloatRing*> m_input{nullptr};
    std::vector<float> m_scratch; // the mix plus the input, audio thread only
    bool m_hasRecording = false;
    WaveFormat m_format;

    std::mutex m_mutex; // guards m_recorded and the ring's reading side
    std::vector<float> m_recorded;
    std::condition_variable m_wake;
    bool m_quit = false;
    std::thread m_collector;
};

} // namespace orvante
