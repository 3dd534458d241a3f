#include "sound/input/BurstPeriod.h"

#include <algorithm>
#include <vector>

namespace orvante {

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
    const auto middle = gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    return *middle;
}

} // namespace orvante
