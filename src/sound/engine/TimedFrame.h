#pragma once

#include <QtGlobal>
#include <atomic>
#include <optional>

namespace orvante {

// A frame of a stream of sound and the steady-clock moment it stands for (when it is heard, or
// when it was captured), with when that was learnt. One thread publishes; any thread reads,
// without locks: a reader never sees half of one value and half of another.
class TimedFrame {
public:
    struct Value {
        qint64 frame = 0;
        qint64 atNs = 0;
        qint64 learntNs = 0;
    };

    void publish(const Value& value) {
        const quint64 sequence = m_sequence.load(std::memory_order_relaxed);
        m_sequence.store(sequence + 1, std::memory_order_relaxed); // odd: being written
        std::atomic_thread_fence(std::memory_order_release);
        m_frame.store(value.frame, std::memory_order_relaxed);
        m_atNs.store(value.atNs, std::memory_order_relaxed);
        m_learntNs.store(value.learntNs, std::memory_order_relaxed);
        m_sequence.store(sequence + 2, std::memory_order_release);
    }

    // Nullopt before the first value.
    std::optional<Value> read() const {
        for (;;) {
            const quint64 before = m_sequence.load(std::memory_order_acquire);
            if (before == 0)
                return std::nullopt;
            if ((before & 1U) != 0)
                continue;
            const Value value{m_frame.load(std::memory_order_relaxed),
                              m_atNs.load(std::memory_order_relaxed),
                              m_learntNs.load(std::memory_order_relaxed)};
            std::atomic_thread_fence(std::memory_order_acquire);
            if (m_sequence.load(std::memory_order_relaxed) == before)
                return value;
        }
    }

private:
    std::atomic<quint64> m_sequence{0};
    std::atomic<qint64> m_frame{0};
    std::atomic<qint64> m_atNs{0};
    std::atomic<qint64> m_learntNs{0};
};

} // namespace orvante
