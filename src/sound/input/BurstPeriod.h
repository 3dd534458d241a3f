#pragma once

#include <QtGlobal>
#include <deque>

namespace orvante {

// The cycle a sound server runs its graph in, learnt from when a record stream's pieces come. A
// server that runs in cycles (as PipeWire does) hands a record stream its pieces at the end of a
// cycle only: a cycle longer than a piece brings a burst of pieces, a shorter one a piece every
// few cycles. Either way every burst starts a whole number of cycles after the others (or later,
// when the thread that notes it was not woken at once), and the cycle is the longest of the usual
// ones (a power of two of frames at 48 or 44.1 kHz) that nearly as many bursts keep step with as
// with any; failing that, the middle gap between bursts. One thread.
class BurstPeriod {
public:
    // Pieces closer together than this belong to one burst.
    static constexpr qint64 SameBurstNs = 1'000'000;
    static constexpr std::size_t BurstsKept = 64;
    static constexpr std::size_t BurstsNeeded = 9;
    // A cycle counts when at least this share of the bursts keeps step with it, and the longest
    // within this much of the best share is taken (every divisor of the cycle keeps step with
    // the same bursts, and a short one with some late ones by chance).
    static constexpr double MinShare = 0.5;
    static constexpr double ShareMargin = 0.15;

    // A piece came at `nowNs` (steady clock).
    void arrived(qint64 nowNs);
    // Nanoseconds of a cycle; 0 until a few bursts came.
    qint64 periodNs() const;

private:
    qint64 m_lastNs = 0;         // the latest piece
    std::deque<qint64> m_bursts; // when each burst started, oldest first
};

} // namespace orvante
