#pragma once

#include "sound/engine/AudioEngine.h"
#include "sound/engine/AudioOutput.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace orvante {

// Consumes the engine's sound at real-time pace when no sound device is available, so that
// everything that plays keeps its timing (and can still be captured). Its thread sleeps until
// the next block is due; while the engine is idle it sleeps until woken, and the engine's clock
// runs on from the wall clock meanwhile.
class NullClockOutput : public AudioOutput, private AudioEngine::IdlePuller {
public:
    static constexpr int BlockFrames = 256;

    explicit NullClockOutput(AudioEngine& engine);
    ~NullClockOutput() override;

    QString name() const override { return QStringLiteral("null clock"); }

private:
    using Clock = std::chrono::steady_clock;

    void run();
    void wake() override;
    qint64 framesDue() const override;
    qint64 dueAt(Clock::time_point now) const;

    AudioEngine& m_engine;
    const Clock::time_point m_start;
    std::vector<float> m_buffer;
    std::atomic<qint64> m_consumed{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_woken = false;
    std::thread m_thread;
};

} // namespace orvante
