#include "playback/PreciseTickClock.h"

#include <cmath>

namespace orvante {

PreciseTickClock::PreciseTickClock(QObject* parent) : QObject(parent) {
    m_elapsed.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PreciseTickClock::onTimeout);
}

double PreciseTickClock::nowMs() const {
    return static_cast<double>(m_elapsed.nsecsElapsed()) / 1.0e6;
}

void PreciseTickClock::armAt(double dueMs) {
    m_due = dueMs;
    m_armed = true;
    startFor(dueMs);
}

void PreciseTickClock::disarm() {
    m_armed = false;
    m_timer.stop();
}

void PreciseTickClock::startFor(double dueMs) {
    const double remaining = dueMs - nowMs();
    // Whole milliseconds, rounded up: a wake-up a fraction early is re-armed for the rest below.
    const int ms = remaining <= 0.0 ? 0 : static_cast<int>(std::ceil(remaining));
    m_timer.start(ms);
}

void PreciseTickClock::onTimeout() {
    if (!m_armed) {
        return;
    }
    // Early by more than a tenth of a millisecond: wait for the rest.
    if (m_due - nowMs() > 0.1) {
        startFor(m_due);
        return;
    }
    m_armed = false;
    fire();
}

} // namespace orvante
