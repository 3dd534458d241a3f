/*
 * Steps virtual time from one due wake-up to the next, firing each on the calling thread.
 */
#include "playback/VirtualTickClock.h"

#include <algorithm>

namespace orvante {

void VirtualTickClock::advanceTo(double timeMs) {
    while (m_due && *m_due <= timeMs) {
        m_now = std::max(m_now, *m_due);
        // Disarmed before firing, so a wake-up the callback arms survives for the next pass.
        m_due.reset();
        fire();
    }
    m_now = std::max(m_now, timeMs);
}

long long VirtualTickClock::runUntilIdle(long long maxFires) {
    long long fired = 0;
    while (m_due && fired < maxFires) {
        m_now = std::max(m_now, *m_due);
        m_due.reset();
        fire();
        ++fired;
    }
    return fired;
}

} // namespace orvante
