#include "sound/NullClockOutput.h"

#include "sound/AudioEngine.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace orvante {

namespace {
constexpr int BlockFrames = 256;
} // namespace

NullClockOutput::NullClockOutput(AudioEngine& engine)
    : m_engine(engine), m_buffer(static_cast<std::size_t>(BlockFrames) * AudioEngine::Channels) {
    m_thread = std::thread([this] { run(); });
}

NullClockOutput::~NullClockOutput() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void NullClockOutput::run() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto timeOfFrame = [start](qint64 frame) {
        // Rounded up: a wake-up before the frame is due would find nothing to do.
        return start + std::chrono::microseconds((frame * 1000000 + AudioEngine::SampleRate - 1) /
                                                 AudioEngine::SampleRate);
    };
    qint64 consumed = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        lock.unlock();
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        // Stay one block ahead of the wall clock, like a device buffer.
        const qint64 due = elapsed * AudioEngine::SampleRate / 1000000 + BlockFrames;
        // After a long stall (a suspended machine) skip ahead instead of rendering a burst.
        if (due - consumed > AudioEngine::SampleRate / 2)
            consumed = due - BlockFrames;
        while (consumed + BlockFrames <= due) {
            m_engine.render(m_buffer.data(), BlockFrames);
            consumed += BlockFrames;
        }
        lock.lock();
        // Asleep until the next block is due, as a device would call for it; only the end wakes
        // the thread earlier.
        m_wake.wait_until(lock, timeOfFrame(consumed), [this] { return m_stop; });
    }
}

} // namespace orvante
