#include "sound/input/BurstPeriod.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvante {

namespace {
// How late a burst may start and still keep step (the thread that notes a piece is not always
// woken at once): at most this, and at most a sixth of the cycle, so that a short cycle does not
// keep step with every burst by chance.
constexpr qint64 ToleranceNs = 250'000;

// The largest share of `bursts` whose start lies within the tolerance after one and the same
// moment of a cycle of `cycleNs`.
double inStep(const std::vector<qint64>& bursts, qint64 cycleNs) {
    const qint64 tolerance = std::min(ToleranceNs, cycleNs / 6);
    std::vector<qint64> phases;
    phases.reserve(bursts.size() * 2);
    for (const qint64 start : bursts)
        phases.push_back((start - bursts.front()) % cycleNs);
    std::sort(phases.begin(), phases.end());
    // The cycle goes round: the phases once more, a cycle on.
    for (std::size_t i = 0, n = phases.size(); i < n; ++i)
        phases.push_back(phases[i] + cycleNs);
    std::size_t most = 0;
    std::size_t last = 0;
    for (std::size_t first = 0; first < bursts.size(); ++first) {
        last = std::max(last, first);
        while (last + 1 < phases.size() && phases[last + 1] - phases[first] <= tolerance)
            ++last;
        most = std::max(most, last - first + 1);
    }
    return static_cast<double>(most) / static_cast<double>(bursts.size());
}
} // namespace

void BurstPeriod::arrived(qint64 nowNs) {
    const bool newBurst = m_lastNs == 0 || nowNs - m_lastNs > SameBurstNs;
    m_lastNs = nowNs;
    if (!newBurst)
        return;
    m_bursts.push_back(nowNs);
    if (m_bursts.size() > BurstsKept)
        m_bursts.pop_front();
}

qint64 BurstPeriod::periodNs() const {
    if (m_bursts.size() < BurstsNeeded)
        return 0;
    const std::vector<qint64> bursts(m_bursts.begin(), m_bursts.end());
    struct Candidate {
        qint64 cycleNs;
        double share;
    };
    std::vector<Candidate> candidates;
    double best = 0.0;
    // 8192 down to 32 frames, at 48 and at 44.1 kHz.
    for (int frames = 8192; frames >= 32; frames /= 2) {
        for (const double rate : {48000.0, 44100.0}) {
            const auto cycle = static_cast<qint64>(std::llround(frames * 1e9 / rate));
            candidates.push_back({cycle, inStep(bursts, cycle)});
            best = std::max(best, candidates.back().share);
        }
    }
    if (best >= MinShare) {
        for (const Candidate& candidate : candidates) {
            if (candidate.share >= best - ShareMargin)
                return candidate.cycleNs;
        }
    }
    std::vector<qint64> gaps;
    for (std::size_t i = 1; i < bursts.size(); ++i)
        gaps.push_back(bursts[i] - bursts[i - 1]);
    const auto middle = gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    return *middle;
}

} // namespace orvante
