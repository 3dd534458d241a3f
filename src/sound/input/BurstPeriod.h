#pragma once

#include <QtGlobal>
#include <deque>

namespace orvante {

// The cycle a sound server runs its graph in, learnt from when a record stream's pieces come. A
// server that runs in cycles (as PipeWire does) hands a record stream its pieces at the end of a
// cycle only: a cycle longer than a piece brings a burst of pieces, a shorter one a piece every
// few cycles. Either way the gaps between bursts are whole numbers of cycles, and the cycle is the
// longest of the usual ones (a power of two of frames at 48 or 44.1 kHz) that every gap but a
// few (a late burst, a stall) is a whole number of; failing that, the middle gap. One thread.
class BurstPeriod {
public:
    // Pieces closer together than this belong to one burst.
    static constexpr qint64 SameBurstNs = 1'000'000;
    static constexpr std::size_t GapsKept = 63;
    static constexpr std::size_t GapsNeeded = 8;

    // A piece came at `nowNs` (steady clock).
    void arrived(qint64 nowNs);
    // Nanoseconds of a cycle; 0 until a few bursts came.
    qint64 periodNs() const;

private:
    qint64 m_lastNs = 0;       // the latest piece
    qint64 m_burstNs = 0;      // the first piece of the latest burst
    std::deque<qint64> m_gaps; // between the starts of bursts, oldest first
};

} // namespace orvante
