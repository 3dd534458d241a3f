#include "sound/input/BurstPeriod.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace orvante {
namespace {

constexpr qint64 Ms = 1'000'000;

struct Graph {
    int quantum; // frames a cycle at 48 kHz
};

class BurstPeriodTest : public ::testing::TestWithParam<Graph> {};

// A graph at 48 kHz hands a 44.1 kHz record stream its sound at the end of each cycle, in pieces
// of 256 frames, as many as have gathered (none, or several): the cycle is found, from 64 to
// 1024 frames, with the stream's thread woken up to 0.2 ms late, one burst in five up to 4 ms
// late (a loaded machine) and a stall of a second and a half among them; nothing is said before
// a few bursts came.
TEST_P(BurstPeriodTest, IsTheCycleOfTheServersGraph) {
    const int quantum = GetParam().quantum;
    const double cycleNs = quantum * 1e9 / 48000.0;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> wake(0.0, 0.2 * Ms);
    std::uniform_real_distribution<double> loaded(0.5 * Ms, 4.0 * Ms);
    BurstPeriod period;
    double gathered = 0.0;
    double at = 3.0 * Ms;
    int bursts = 0;
    for (int cycle = 0; cycle < 2000; ++cycle) {
        at += cycleNs;
        if (cycle == 700)
            at += std::round(1500.0 * Ms / cycleNs) * cycleNs; // stalled, while the graph ran on
        gathered += quantum * 44100.0 / 48000.0;
        if (gathered < 256.0)
            continue;
        const double late = bursts % 5 == 4 ? loaded(random) : wake(random);
        for (int piece = 0; gathered >= 256.0; ++piece, gathered -= 256.0)
            period.arrived(static_cast<qint64>(at + late) + piece * 20'000);
        if (++bursts < static_cast<int>(BurstPeriod::BurstsNeeded)) {
            EXPECT_EQ(period.periodNs(), 0) << "burst " << bursts;
        }
    }
    EXPECT_NEAR(static_cast<double>(period.periodNs()), cycleNs, cycleNs * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Quanta, BurstPeriodTest,
                         ::testing::Values(Graph{64}, Graph{128}, Graph{256}, Graph{1024}),
                         [](const ::testing::TestParamInfo<Graph>& graph) {
                             return "Quantum" + std::to_string(graph.param.quantum);
                         });

} // namespace
} // namespace orvante
