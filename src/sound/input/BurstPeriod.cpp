#include "sound/input/BurstPeriod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace orvante {

namespace {
// How far a gap may lie from a whole number of cycles (the thread that notes a piece is not
// always woken at once), and how many gaps may be no whole number at all.
constexpr qint64 ToleranceNs = 250'000;
constexpr double FitShare = 0.9;

bool fits(const std::vector<qint64>& gaps, qint64 cycleNs) {
    std::size_t fitting = 0;
    for (const qint64 gap : gaps) {
        const qint64 cycles = std::llround(static_cast<double>(gap) / static_cast<double>(cycleNs));
        if (cycles >= 1 && std::llabs(gap - cycles * cycleNs) <= ToleranceNs)
            ++fitting;
    }
    return static_cast<double>(fitting) >= FitShare * static_cast<double>(gaps.size());
}
} // namespace

void BurstPeriod::arrived(qint64 nowNs) {
    const bool newBurst = m_lastNs == 0 || nowNs - m_lastNs > SameBurstNs;
    m_lastNs = nowNs;
    if (!newBurst)
        return;
    if (m_burstNs != 0) {
        m_gaps.push_back(nowNs - m_burstNs);
        if (m_gaps.size() > GapsKept)
            m_gaps.pop_front();
    }
    m_burstNs = nowNs;
}

qint64 BurstPeriod::periodNs() const {
    if (m_gaps.size() < GapsNeeded)
        return 0;
    std::vector<qint64> gaps(m_gaps.begin(), m_gaps.end());
    // 8192 down to 32 frames, at 48 and at 44.1 kHz.
    for (int frames = 8192; frames >= 32; frames /= 2) {
        for (const double rate : {48000.0, 44100.0}) {
            const auto cycle = static_cast<qint64>(std::llround(frames * 1e9 / rate));
            if (cycle > ToleranceNs * 2 && fits(gaps, cycle))
                return cycle;
        }
    }
    const auto middle = gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    return *middle;
}

} // namespace orvante
