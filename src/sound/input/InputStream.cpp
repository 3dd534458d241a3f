#include "sound/input/InputStream.h"

#include <algorithm>

namespace orvante {

namespace {
constexpr std::size_t KeptPlacements = 256;
} // namespace

void InputStream::write(const float* stereo, qint64 frames) {
    m_pushed += frames;
    if (m_pending.lost > 0) {
        // The reader learns of the gap before the frames after it can reach it; while neither
        // the buffer nor the list of gaps has room, the gap grows.
        if (m_ring.space() == 0 || !m_gaps.push(m_pending)) {
            m_pending.lost += frames;
            m_lostTotal.fetch_add(frames, std::memory_order_relaxed);
            return;
        }
        m_lostTold.fetch_add(m_pending.lost, std::memory_order_release);
        m_pending = {};
    }
    const qint64 kept = m_ring.write(stereo, frames);
    if (kept < frames) {
        m_pending = {m_ring.writtenFrames(), frames - kept};
        m_lostTotal.fetch_add(frames - kept, std::memory_order_relaxed);
    }
}

qint64 InputStream::framesIn() const {
    // The count of lost frames first: a gap is counted before the frames after it are kept.
    const qint64 lost = m_lostTold.load(std::memory_order_acquire);
    return m_ring.writtenFrames() + lost;
}

qint64 InputStream::consume(float* stereo, qint64 frames) {
    qint64 done = 0;
    while (done < frames) {
        // The buffer's end first, then the gaps: a gap before any frame seen here is known.
        const qint64 end = m_ring.writtenFrames();
        if (!m_gap)
            m_gap = m_gaps.pop();
        const qint64 at = m_ring.readFrames();
        if (m_gap && m_gap->at == at) {
            const qint64 silent = std::min(frames - done, m_gap->lost);
            if (stereo)
                std::fill(stereo + done * 2, stereo + (done + silent) * 2, 0.0f);
            done += silent;
            m_lostRead += silent;
            m_gap->lost -= silent;
            if (m_gap->lost == 0)
                m_gap.reset();
            continue;
        }
        const qint64 wanted =
            std::min({frames - done, end - at, m_gap ? m_gap->at - at : frames - done});
        if (wanted <= 0)
            break;
        done += stereo ? m_ring.read(stereo + done * 2, wanted) : m_ring.skip(wanted);
    }
    return done;
}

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
        if (frame >= engineFrame) {
            if (settled)
                *settled = true;
            return offset;
        }
    }
    return m_placements.back().second;
}

} // namespace orvante
