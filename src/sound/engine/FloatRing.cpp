/*
 * Carries stereo frames from one writing thread to one reading thread through a fixed circular
 * buffer. Both counters grow without wrapping until reset and are reduced modulo the capacity only
 * to index, so written minus read is 0 when empty and the capacity when full. read, mixOut and
 * skip share consume and differ in what they do with each run.
 */
#include "sound/engine/FloatRing.h"

#include <algorithm>

namespace orvante {

FloatRing::FloatRing(qint64 capacityFrames)
    : m_capacity(capacityFrames), m_data(static_cast<std::size_t>(capacityFrames) * 2) {}

qint64 FloatRing::available() const {
    return m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire);
}

qint64 FloatRing::write(const float* stereo, qint64 frames) {
    const qint64 written = m_written.load(std::memory_order_relaxed);
    const qint64 room = m_capacity - (written - m_read.load(std::memory_order_acquire));
    // A full ring takes only what fits and overwrites nothing unread; the caller learns of the
    // rest from the returned count.
    const qint64 count = std::min(frames, room);
    for (qint64 done = 0; done < count;) {
        const qint64 at = (written + done) % m_capacity;
        // A run stops at the end of the storage: with capacity 1,000 and 950 written, 100 frames
        // go in as 50 at index 950 and 50 at index 0.
        const qint64 run = std::min(count - done, m_capacity - at);
        std::copy(stereo + done * 2, stereo + (done + run) * 2,
                  m_data.begin() + static_cast<std::ptrdiff_t>(at * 2));
        done += run;
    }
    m_written.store(written + count, std::memory_order_release);
    return count;
}

// Calls op with the run's samples, the frames already done and the run's length in frames.
template <typename Op> qint64 FloatRing::consume(qint64 frames, Op op) {
    const qint64 read = m_read.load(std::memory_order_relaxed);
    const qint64 count = std::min(frames, m_written.load(std::memory_order_acquire) - read);
    for (qint64 done = 0; done < count;) {
        const qint64 at = (read + done) % m_capacity;
        const qint64 run = std::min(count - done, m_capacity - at);
        op(m_data.data() + at * 2, done, run);
        done += run;
    }
    // Stored after op is finished, because the writer may reuse these slots as soon as it sees the
    // new count.
    m_read.store(read + count, std::memory_order_release);
    return count;
}

qint64 FloatRing::read(float* stereo, qint64 frames) {
    return consume(frames, [stereo](const float* from, qint64 done, qint64 run) {
        std::copy(from, from + run * 2, stereo + done * 2);
    });
}

qint64 FloatRing::mixOut(float* stereo, qint64 frames) {
    return consume(frames, [stereo](const float* from, qint64 done, qint64 run) {
        float* to = stereo + done * 2;
        for (qint64 i = 0; i < run * 2; ++i)
            to[i] += from[i];
    });
}

qint64 FloatRing::skip(qint64 frames) {
    return consume(frames, [](const float*, qint64, qint64) {});
}

void FloatRing::reset() {
    m_written.store(0);
    m_read.store(0);
}

} // namespace orvante
