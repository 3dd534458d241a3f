#pragma once

#include "playback/TickClock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace orvante {

// The real-time clock of the score player: a thread of its own that sleeps until the absolute
// due time it is armed for and runs the callback there, so the player's ticks keep their time
// however long the window's thread is busy. The wake-up never comes before its due time, and
// since the player schedules each tick from the previous tick's due time, lateness does not add
// up. Disarmed, the thread waits without a timeout: it costs nothing while nothing plays.
class PreciseTickClock : public TickClock {
public:
    PreciseTickClock();
    ~PreciseTickClock() override;
    PreciseTickClock(const PreciseTickClock&) = delete;
    PreciseTickClock& operator=(const PreciseTickClock&) = delete;

    double nowMs() const override;
    void armAt(double dueMs) override;
    void disarm() override;
    bool isArmed() const override;

private:
    using Clock = std::chrono::steady_clock;
    void run();

    const Clock::time_point m_start = Clock::now();
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::optional<double> m_due;
    bool m_quit = false;
    std::thread m_thread; // last: starts once everything above is there
};

} // namespace orvante
