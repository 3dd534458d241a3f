#include "sound/NullClockOutput.h"

#include "sound/AudioEngine.h"

#include <algorithm>
#include <chrono>

namespace orvante {

namespace {
constexpr int BlockFrames = 256;
constexpr auto Tick = std::chrono::milliseconds(2);
} // namespace

NullClockOutput::NullClockOutput(AudioEngine& engine)
    : m_engine(engine), m_buffer(static_cast<std::size_t>(BlockFrames) * AudioEngine::Channels) {
    m_thread = std::thread([this] { run(); });
}

NullClockOutput::~NullClockOutput() {
    m_stop.store(true);
    m_thread.join();
}

void NullClockOutput::run() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    qint64 consumed = 0;
    auto next = start;
    while (!m_stop.load(std::memory_order_relaxed)) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        // Stay one block ahead of the wall clock, like a device buffer.
        const qint64 due = elapsed * AudioEngine::SampleRate / 1000000 + BlockFrames;
        // After a long stall (a suspended machine) skip ahead instead of rendering a burst.
        if (due - consumed > AudioEngine::SampleRate / 2)
            consumed = due - BlockFrames;
        while (consumed + BlockFrames <= due && !m_stop.load(std::memory_order_relaxed)) {
            m_engine.render(m_buffer.data(), BlockFrames);
            consumed += BlockFrames;
        }
        next += Tick;
        std::this_thread::sleep_until(next);
    }
}

} // namespace orvante
