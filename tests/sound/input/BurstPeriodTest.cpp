#include "sound/input/BurstPeriod.h"

#include <gtest/gtest.h>

namespace orvante {
namespace {

constexpr qint64 Ms = 1'000'000;

// Pieces in bursts of three a cycle of 21.3 ms apart (a graph of 1024 frames at 48 kHz), the
// pieces of a burst 50 us apart: the period is the cycle, also with a burst that came late and a
// stall of a second and a half among them; nothing is said before a few bursts came.
TEST(BurstPeriod, IsTheCycleTheBurstsComeIn) {
    BurstPeriod period;
    constexpr qint64 cycle = 21'333'333;
    qint64 at = 5 * Ms;
    for (int burst = 0; burst < 40; ++burst) {
        if (burst == 12)
            at += 4 * Ms; // late, and the next one early by as much
        if (burst == 13)
            at -= 4 * Ms;
        if (burst == 25)
            at += 1500 * Ms; // stalled
        for (int piece = 0; piece < 3; ++piece)
            period.arrived(at + piece * Ms / 20);
        if (burst < static_cast<int>(BurstPeriod::GapsNeeded)) {
            EXPECT_EQ(period.periodNs(), 0) << "burst " << burst;
        }
        at += cycle;
    }
    EXPECT_EQ(period.periodNs(), cycle);
}

} // namespace
} // namespace orvante
