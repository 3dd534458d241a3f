#pragma once

#include <functional>

namespace orvante {

// The clock that drives the score player's ticks. Times are milliseconds on a monotonic scale of
// the clock's own choosing. One wake-up is armed at a time: arming again replaces it.
class TickClock {
public:
    using Callback = std::function<void()>;

    virtual ~TickClock() = default;

    virtual double nowMs() const = 0;
    // Runs the callback once, as close after dueMs as the clock can manage (at once when dueMs
    // has passed). The callback may arm the clock again.
    virtual void armAt(double dueMs) = 0;
    virtual void disarm() = 0;
    virtual bool isArmed() const = 0;

    void setCallback(Callback callback) { m_callback = std::move(callback); }

protected:
    void fire() {
        if (m_callback) {
            m_callback();
        }
    }

private:
    Callback m_callback;
};

} // namespace orvante
