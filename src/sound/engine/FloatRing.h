#pragma once

#include <QtGlobal>
#include <atomic>
#include <vector>

namespace orvante {

// Single-producer single-consumer ring of interleaved stereo frames; never locks or allocates
// after construction.
class FloatRing {
public:
    explicit FloatRing(qint64 capacityFrames);

    // Copies up to frames frames in; returns how many fitted.
    qint64 write(const float* stereo, qint64 frames);
    // Copies up to frames frames out; returns how many there were.
    qint64 read(float* stereo, qint64 frames);
    // Adds up to frames frames into stereo (mixing); returns how many there were.
    qint64 mixOut(float* stereo, qint64 frames);

    // Lets up to frames frames go unread; returns how many there were.
    qint64 skip(qint64 frames);

    qint64 available() const;
    // Frames ever written and read: the index of the next frame to come in and to go out.
    qint64 writtenFrames() const { return m_written.load(std::memory_order_acquire); }
    qint64 readFrames() const { return m_read.load(std::memory_order_acquire); }
    qint64 space() const { return m_capacity - available(); }
    qint64 capacity() const { return m_capacity; }
    // Only while neither side is running.
    void reset();

private:
    template <typename Op> qint64 consume(qint64 frames, Op op);

    qint64 m_capacity;
    std::vector<float> m_data;
    std::atomic<qint64> m_written{0};
    std::atomic<qint64> m_read{0};
};

} // namespace orvante
