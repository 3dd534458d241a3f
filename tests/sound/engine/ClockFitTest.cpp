#include "sound/engine/ClockFit.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace orvante {
namespace {

constexpr qint64 Ms = 1'000'000;
constexpr qint64 PieceFrames = 256;
constexpr qint64 PieceNs = PieceFrames * 1'000'000'000 / 44100;

// A stream of 256-frame pieces, each handed over 0-3 ms after its last frame was captured, with
// something happening half-way (at 3 s): the device stops handing over for `stallMs` (and then
// hands over what it captured meanwhile at once) and `lostMs` of it never comes. After
// `settleMs` more the guess must be within 1 ms of where frame 0 now lies.
struct Case {
    const char* name;
    qint64 stallMs;
    qint64 lostMs;
    qint64 settleMs;
};

class ClockFitCases : public ::testing::TestWithParam<Case> {};

TEST_P(ClockFitCases, FrameZeroIsFoundAndFollowed) {
    const Case c = GetParam();
    std::mt19937 random(3);
    std::uniform_int_distribution<qint64> late(0, 3 * Ms);
    ClockFit clock;
    const qint64 zero = 1'000'000 * Ms;
    const qint64 event = zero + 3000 * Ms;
    qint64 skipped = 0;
    qint64 frames = 0;
    qint64 worst = 0;
    for (qint64 piece = 0; piece < 8'000'000'000 / PieceNs; ++piece) {
        const qint64 capturedNs = zero + (piece + 1) * PieceNs;
        if (capturedNs > event && capturedNs <= event + c.lostMs * Ms) {
            ++skipped; // frames after it count from a later frame 0
            continue;
        }
        frames += PieceFrames;
        qint64 handedNs = capturedNs + late(random);
        if (capturedNs > event && capturedNs < event + c.stallMs * Ms)
            handedNs = event + c.stallMs * Ms + late(random) / 10; // the backlog, at once
        clock.observe(frames, handedNs);
        if (handedNs > event + (c.stallMs + c.settleMs) * Ms)
            worst = std::max(worst, std::abs(clock.frameZeroNs() - (zero + skipped * PieceNs)));
        else if (handedNs > zero + 1000 * Ms && handedNs < event)
            worst = std::max(worst, std::abs(clock.frameZeroNs() - zero));
    }
    EXPECT_LT(worst, 1 * Ms) << "worst " << static_cast<double>(worst) / Ms << " ms";
}

INSTANTIATE_TEST_SUITE_P(ClockFit, ClockFitCases,
                         ::testing::Values(Case{"Steady", 0, 0, 0},
                                           // A stall whose backlog all comes: nothing moved.
                                           Case{"StallAllKept", 800, 0, 0},
                                           // A stall of which the server kept only part: what comes
                                           // after the loss is placed within a second.
                                           Case{"StallPartLost", 1500, 1000, 1000},
                                           Case{"LossWithoutStall", 0, 300, 1000},
                                           // A pause longer than the window: learnt anew.
                                           Case{"LongPauseLost", 3000, 3000, 1000}),
                         [](const ::testing::TestParamInfo<Case>& each) {
                             return std::string(each.param.name);
                         });

} // namespace
} // namespace orvante
