/*
 * Keeps a short window of measurements and replaces the held placement only when the window's
 * median strays too far.
 */
#include "sound/input/PlacementFilter.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace orvante {

qint64 PlacementFilter::add(qint64 measured) {
    m_recent.push_back(measured);
    if (m_recent.size() > RecentKept)
        m_recent.pop_front();
    std::vector<qint64> recent(m_recent.begin(), m_recent.end());
    // With an even count this is the upper middle: 300 for 100 and 300.
    const auto middle = recent.begin() + static_cast<std::ptrdiff_t>(recent.size() / 2);
    std::nth_element(recent.begin(), middle, recent.end());
    // A placement of 1000 outlasts a median of 1088 but yields to 1089.
    if (!m_placed || std::llabs(*middle - *m_placed) > SteadyFrames)
        m_placed = *middle;
    return *m_placed;
}

void PlacementFilter::reset() {
    m_recent.clear();
    m_placed.reset();
}

} // namespace orvante
