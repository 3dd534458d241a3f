#pragma once

#include "sound/AudioOutput.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace orvante {

class AudioEngine;

// Consumes the engine's sound at real-time pace when no sound device is available, so that
// everything that plays keeps its timing (and can still be captured).
class NullClockOutput : public AudioOutput {
public:
    explicit NullClockOutput(AudioEngine& engine);
    ~NullClockOutput() override;

    QString name() const override { return QStringLiteral("null clock"); }

private:
    void run();

    AudioEngine& m_engine;
    std::vector<float> m_buffer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace orvante
