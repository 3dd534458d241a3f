/*
 * Turns each hand-over into an upper bound on the time of frame 0 and publishes the smallest bound
 * of the current and previous windows. A separate half-second check notices when the bounds have
 * moved later for good.
 */
#include "sound/engine/ClockFit.h"

#include "sound/engine/AudioEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace orvante {

qint64 ClockFit::nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 ClockFit::framesToNs(double frames) {
    return std::llround(frames * 1e9 / AudioEngine::SampleRate);
}

void ClockFit::observe(qint64 framesEnd, qint64 nowNs) {
    // Emptying m_current also empties m_previous, since the window turnover below copies one into
    // the other.
    if (nowNs - m_lastNs > WindowNs)
        m_current = None; // a pause: what came before says nothing about now
    m_lastNs = nowNs;
    if (m_current == None || nowNs - m_windowStart > WindowNs) {
        m_previous = m_current;
        m_current = None;
        m_windowStart = nowNs;
    }
    // If 44,100 frames are handed over by 5.003 s, frame 0 lies no later than 4.003 s.
    const qint64 bound = nowNs - framesToNs(static_cast<double>(framesEnd));
    if (nowNs - m_checkStart > CheckNs) {
        const qint64 guess = std::min(m_current, m_previous);
        // With a guess of 4.003 s and a half-second best of 4.070 s, the 67 ms between them exceed
        // ShiftNs, so the later bound replaces the guess.
        if (m_checkBest != None && guess != None && m_checkBest - guess > ShiftNs) {
            // The stream moved: the older bounds no longer hold.
            m_previous = None;
            m_current = m_checkBest;
            m_windowStart = m_checkStart;
        }
        m_checkStart = nowNs;
        m_checkBest = None;
    }
    m_checkBest = std::min(m_checkBest, bound);
    m_current = std::min(m_current, bound);
    m_published.store(std::min(m_current, m_previous), std::memory_order_release);
}

void ClockFit::reset() {
    m_checkStart = 0;
    m_checkBest = None;
    m_windowStart = 0;
    m_lastNs = 0;
    m_current = None;
    m_previous = None;
    m_published.store(Unknown);
}

} // namespace orvante
