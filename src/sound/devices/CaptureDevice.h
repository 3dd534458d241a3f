#pragma once

#include "sound/audiofiles/WaveWriter.h"
#include "sound/devices/MediaDevice.h"
#include "sound/engine/AudioSource.h"
#include "sound/engine/ClockFit.h"
#include "sound/engine/FloatRing.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace orvante {

class AudioEngine;
class InputStream;

// "new type waveaudio": records the engine's output mix (everything the program plays). The
// audio thread fills a ring; a worker thread converts it a block at a time into the format set
// and writes it to a WAV file that grows while it records: beside the file it will be saved as
// (`record ... into <file>`), else in the temporary folder. "save" completes that file and moves
// it into place; "close" discards it; "status capture file" names it. When the file cannot grow (a
// full disk), the recording stops by itself, keeps what came before, and "status capture fault"
// tells why.
//
// With a sound input set, the recording mixes it in, aligned: what the input captured at the
// moment a frame of the mix was heard goes with that frame, however long the output and the
// input take. The input's placements (measured by the sound server) say which input frame goes
// with which frame of the mix; where there are none, the tap estimates it from when the mix's
// frames are handed to the output and when the input's came (`ClockFit`). The worker mixes each
// block of the mix with its input once that has arrived.
class CaptureDevice : public MediaDevice, public AudioTap {
public:
    explicit CaptureDevice(AudioEngine& engine);
    ~CaptureDevice() override;

    MciResult openNew();

    MciResult record(bool overwrite, const QString& intoFile) override;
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
    // stream must stay alive until it is replaced.
    void setInput(InputStream* input);

    // Frames the ring could not take (0 unless the worker fell far behind).
    qint64 droppedFrames() const { return m_dropped.load(); }

private:
    void collectLoop();
    // Writes what the ring holds; unless `flush`, mix frames wait (a while) for their input.
    void drainLocked(bool flush = true);
    qint64 inputReadyLocked(qint64 wanted, bool flush);
    void mixInputLocked(qint64 frames);
    qint64 estimateInputOffset(const InputStream& input, qint64 startFrame) const;
    std::optional<qint64> inputOffsetLocked(const InputStream& input, bool* settled) const;
    void discardLocked();
    MciResult moveInto(const QString& fileName);
    void setFault(const QString& fault);
    QString fault() const;
    void setFileName(const QString& fileName);

    AudioEngine& m_engine;
    FloatRing m_ring;
    std::atomic<bool> m_recording{false};
    std::atomic<qint64> m_dropped{0};
    std::atomic<InputStream*> m_input{nullptr};
    WaveFormat m_format;

    // The audio thread's: when the mix's frames go out, and how far the take has come.
    ClockFit m_outputClock;
    qint64 m_outputBlock = 0; // frames the output takes at a time
    qint64 m_tapped = 0;      // frames of this recording handed to the ring
    std::atomic<bool> m_newRecording{false};
    // The engine frame the recording began with (Unknown until its first tap), and the input's
    // offset as the devices' timing suggests it, where nothing measured it better.
    static constexpr qint64 Unknown = ClockFit::Unknown;
    std::atomic<qint64> m_startFrame{Unknown};
    std::atomic<qint64> m_estimatedOffset{Unknown};

    std::mutex m_mutex; // guards what follows and the ring's reading side
    std::unique_ptr<WaveStreamWriter> m_writer;
    bool m_hasRecording = false;
    std::vector<float> m_block; // one block on its way from the ring to the writer
    std::vector<float> m_inputBlock;
    qint64 m_written = 0; // frames of this recording taken from the ring (worker side)
    std::condition_variable m_wake;
    bool m_quit = false;

    // What "status" answers, kept apart so the window's questions never wait for the disk.
    std::atomic<qint64> m_frames{0}; // engine frames taken from the ring into the file
    std::atomic<bool> m_faulted{false};
    mutable std::mutex m_statusMutex; // guards what follows
    QString m_fault;
    QString m_fileName;

    std::thread m_collector;
};

} // namespace orvante
