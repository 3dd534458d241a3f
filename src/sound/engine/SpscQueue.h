/*
 * Passes values from one thread to another through a fixed array. The producer alone stores m_head
 * and the consumer alone m_tail; each publishes its index after touching the slot, so the other
 * side never meets a half-written item.
 */
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace orvante {

// Fixed-capacity single-producer single-consumer queue; push and pop never lock or allocate.
template <typename T, std::size_t Capacity> class SpscQueue {
    // The mask replaces a modulo and stays right when the indices overflow.
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    bool push(const T& value) {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        // When full, the new value is refused and the queued ones stay.
        if (head - m_tail.load(std::memory_order_acquire) >= Capacity)
            return false;
        m_items[head & (Capacity - 1)] = value;
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

    std::optional<T> pop() {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail == m_head.load(std::memory_order_acquire))
            return std::nullopt;
        T value = m_items[tail & (Capacity - 1)];
        m_tail.store(tail + 1, std::memory_order_release);
        return value;
    }

    bool empty() const {
        return m_tail.load(std::memory_order_acquire) == m_head.load(std::memory_order_acquire);
    }

private:
    std::array<T, Capacity> m_items{};
    // Separate 64-byte alignment keeps the two threads' indices from sharing a 64-byte cache line.
    alignas(64) std::atomic<std::size_t> m_head{0};
    alignas(64) std::atomic<std::size_t> m_tail{0};
};

} // namespace orvante
