#pragma once

#include "sound/devices/CdDisc.h"
#include "sound/devices/MediaDevice.h"
#include "sound/engine/AudioSource.h"
#include "sound/engine/FloatRing.h"

#include <atomic>
#include <thread>

namespace orvante {

class AudioEngine;

// "cdaudio": plays the disc from a position to the end (or a "to" position). A reader thread
// fills a ring from the disc; the audio thread mixes from the ring.
class CdDevice : public MediaDevice, public AudioSource {
public:
    explicit CdDevice(AudioEngine& engine);
    ~CdDevice() override;

    MciResult openDisc();

    MciResult play(std::optional<qint64> fromMs, std::optional<qint64> toMs) override;
    MciResult stop() override;
    MciResult status(const QList<MciWord>& item, QString* reply) override;
    void close() override;

    void mixInto(float* stereo, int frames, qint64 startFrame) override;
    bool isIdle() const override { return !m_playing.load(std::memory_order_acquire); }

private:
    void halt();
    void readDisc(qint64 from, qint64 to);
    qint64 currentSector() const;
    const CdDisc::Track* trackNumbered(int number) const;

    AudioEngine& m_engine;
    CdDisc m_disc;
    FloatRing m_ring;
    std::thread m_reader;
    std::atomic<bool> m_stopReading{false};
    std::atomic<bool> m_readerDone{true};
    std::atomic<bool> m_playing{false};
    std::atomic<qint64> m_consumed{0};
    qint64 m_startSector = 0;
    qint64 m_stoppedSector = 0;
};

} // namespace orvante
