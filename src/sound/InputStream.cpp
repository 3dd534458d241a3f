/*
 * Keeps a bounded history of measured offsets between output and input frames, shared between
 * threads under one mutex.
 */
#include "sound/InputStream.h"

namespace orvante {

namespace {
constexpr std::size_t KeptPlacements = 256;
} // namespace

void InputStream::addPlacement(qint64 engineFrame, qint64 offset) {
    const std::lock_guard lock(m_placementMutex);
    m_placements.emplace_back(engineFrame, offset);
    if (m_placements.size() > KeptPlacements)
        m_placements.pop_front();
}

std::optional<qint64> InputStream::offsetFor(qint64 engineFrame, bool* settled) const {
    const std::lock_guard lock(m_placementMutex);
    if (settled)
        *settled = false;
    if (m_placements.empty())
        return std::nullopt;
    for (const auto& [frame, offset] : m_placements) {
        // With placements at 100 and 200, frame 150 takes the one at 200, settled; frame 250 takes
        // it too, unsettled.
        if (frame >= engineFrame) {
            if (settled)
                *settled = true;
            return offset;
        }
    }
    return m_placements.back().second;
}

} // namespace orvante
