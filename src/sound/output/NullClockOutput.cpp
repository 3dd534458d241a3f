#include "sound/output/NullClockOutput.h"

#include <algorithm>

namespace orvante {

namespace {
// How long an idle engine's clock sleeps when nothing wakes it: it only keeps a long stall
// (a suspended machine) from looking like a burst of frames to render.
constexpr auto IdleSleep = std::chrono::milliseconds(250);
} // namespace

NullClockOutput::NullClockOutput(AudioEngine& engine)
    : m_engine(engine), m_start(Clock::now()),
      m_buffer(static_cast<std::size_t>(BlockFrames) * AudioEngine::Channels) {
    m_engine.setIdlePuller(this);
    m_thread = std::thread([this] { run(); });
}

NullClockOutput::~NullClockOutput() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_engine.setIdlePuller(nullptr);
}

void NullClockOutput::wake() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_all();
}

qint64 NullClockOutput::dueAt(Clock::time_point now) const {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(now - m_start).count();
    // One block ahead of the wall clock, like a device buffer.
    return elapsed * AudioEngine::SampleRate / 1000000 + BlockFrames;
}

qint64 NullClockOutput::framesDue() const {
    // The whole blocks the thread renders when it wakes now.
    const qint64 consumed = m_consumed.load(std::memory_order_acquire);
    const qint64 due = dueAt(Clock::now());
    return due - consumed > AudioEngine::SampleRate / 2
               ? due - BlockFrames
               : consumed + std::max<qint64>(due - consumed, 0) / BlockFrames * BlockFrames;
}

void NullClockOutput::run() {
    const auto timeOfFrame = [this](qint64 frame) {
        // Rounded up: a wake-up before the frame is due would find nothing to do.
        return m_start + std::chrono::microseconds((frame * 1000000 + AudioEngine::SampleRate - 1) /
                                                   AudioEngine::SampleRate);
    };
    qint64 consumed = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        m_woken = false;
        lock.unlock();
        const qint64 due = dueAt(Clock::now());
        // After a long stall (a suspended machine) skip ahead instead of rendering a burst.
        if (due - consumed > AudioEngine::SampleRate / 2)
            consumed = due - BlockFrames;
        while (consumed + BlockFrames <= due) {
            m_engine.render(m_buffer.data(), BlockFrames);
            consumed += BlockFrames;
            m_consumed.store(consumed, std::memory_order_release);
        }
        m_consumed.store(consumed, std::memory_order_release);
        const bool idle = m_engine.isIdle();
        lock.lock();
        // Asleep until the next block is due, as a device would call for it; an idle engine
        // sleeps until something wakes it.
        const auto until = idle ? Clock::now() + IdleSleep : timeOfFrame(consumed);
        m_wake.wait_until(lock, until, [this] { return m_stop || m_woken; });
    }
}

} // namespace orvante
