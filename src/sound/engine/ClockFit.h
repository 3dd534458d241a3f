#pragma once

#include <QtGlobal>
#include <atomic>
#include <limits>

namespace orvante {

// Where frame 0 of a stream of sound frames lies on the steady clock, learnt from the moments
// the stream's frames are handed over. A hand-over can come late (the thread was not scheduled
// at once) but never early, so each one bounds the time of frame 0 from above and the smallest
// bound is the best guess. The smallest is taken over the last few seconds only, so that the
// guess follows a device clock that runs a little fast or slow against the steady clock, and
// after a pause (the stream stopped) only what came since counts. When for half a second no
// hand-over came near the guess, frames were lost on the way (a sound server lets go of what a
// stalled program did not fetch) and every later frame came later: only what came since counts
// then too.
// One thread observes; any thread reads.
class ClockFit {
public:
    static constexpr qint64 Unknown = std::numeric_limits<qint64>::min();

    // `framesEnd` frames of the stream have been handed over at `nowNs` (steady clock).
    void observe(qint64 framesEnd, qint64 nowNs);
    // Steady-clock nanoseconds of frame 0, or Unknown before the first observation.
    qint64 frameZeroNs() const { return m_published.load(std::memory_order_acquire); }
    // Only while nobody observes.
    void reset();

    static qint64 nowNs();
    static qint64 framesToNs(double frames);

private:
    static constexpr qint64 WindowNs = 2'000'000'000;
    static constexpr qint64 CheckNs = 500'000'000;
    // Far more than a hand-over is late when the thread waits to be scheduled; far less than
    // what a stall loses.
    static constexpr qint64 ShiftNs = 50'000'000;
    static constexpr qint64 None = std::numeric_limits<qint64>::max();

    qint64 m_checkStart = 0;
    qint64 m_checkBest = None;
    qint64 m_windowStart = 0;
    qint64 m_lastNs = 0;
    qint64 m_current = None;
    qint64 m_previous = None;
    std::atomic<qint64> m_published{Unknown};
};

} // namespace orvante
