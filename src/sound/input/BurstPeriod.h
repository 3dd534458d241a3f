#pragma once

#include <QtGlobal>
#include <deque>

namespace orvante {

// How often a stream's pieces come in bursts. A sound server that runs its graph in cycles (as
// PipeWire does) hands a record stream what a cycle captured all at once: a burst of pieces close
// together, once a cycle. The period is the middle one of the latest gaps between bursts, so a
// late burst or a stall does not move it. One thread.
class BurstPeriod {
public:
    // Pieces closer together than this belong to one burst.
    static constexpr qint64 SameBurstNs = 1'000'000;
    static constexpr std::size_t GapsKept = 31;
    static constexpr std::size_t GapsNeeded = 5;

    // A piece came at `nowNs` (steady clock).
    void arrived(qint64 nowNs);
    // Nanoseconds from one burst to the next; 0 until a few bursts came.
    qint64 periodNs() const;

private:
    qint64 m_lastNs = 0;       // the latest piece
    qint64 m_burstNs = 0;      // the first piece of the latest burst
    std::deque<qint64> m_gaps; // between the starts of bursts, oldest first
};

} // namespace orvante
