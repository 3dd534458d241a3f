#pragma once

#include "playback/TickClock.h"

#include <optional>

namespace orvante {

// A clock whose time moves only when told to: tests step it, and the command line runs a whole
// playback on it as fast as the machine goes. A wake-up fires with the time set to exactly its
// due time, so the player never runs late on it.
class VirtualTickClock : public TickClock {
public:
    double nowMs() const override { return m_now; }
    void armAt(double dueMs) override { m_due = dueMs; }
    void disarm() override { m_due.reset(); }
    bool isArmed() const override { return m_due.has_value(); }
    std::optional<double> dueMs() const { return m_due; }

    // Moves the time forward to timeMs, firing every wake-up that falls due on the way (each at
    // its own due time). Time never moves backwards.
    void advanceTo(double timeMs);
    void advanceBy(double ms) { advanceTo(m_now + ms); }

    // Fires wake-ups one after another until none is armed or maxFires have fired; returns the
    // number fired.
    long long runUntilIdle(long long maxFires);

private:
    double m_now = 0.0;
    std::optional<double> m_due;
};

} // namespace orvante
