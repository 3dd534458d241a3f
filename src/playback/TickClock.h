#pragma once

#include <functional>
#include <mutex>

namespace orvante {

// The clock that drives the score player's ticks. Times are milliseconds on a monotonic scale of
// the clock's own choosing. One wake-up is armed at a time: arming again replaces it.
//
// A clock may run its callback on a thread of its own (PreciseTickClock does): arming, disarming
// and reading it are then allowed from any thread, and setCallback() waits for a callback that
// is running to return, so that whoever drops the callback knows it is not called any more.
class TickClock {
public:
    using Callback = std::function<void()>;

    virtual ~TickClock() = default;

    virtual double nowMs() const = 0;
    // Runs the callback once, as close after dueMs as the clock can manage (at once when dueMs
    // has passed). The clock counts as disarmed while the callback runs, which may arm it again.
    virtual void armAt(double dueMs) = 0;
    virtual void disarm() = 0;
    virtual bool isArmed() const = 0;

    void setCallback(Callback callback) {
        const std::lock_guard lock(m_callbackLock);
        m_callback = std::move(callback);
    }

protected:
    void fire() {
        const std::lock_guard lock(m_callbackLock);
        if (m_callback) {
            m_callback();
        }
    }

private:
    std::mutex m_callbackLock;
    Callback m_callback;
};

} // namespace orvante
