#pragma once

#include "sound/engine/ClockFit.h"
#include "sound/engine/FloatRing.h"
#include "sound/engine/SpscQueue.h"
#include "sound/engine/TimedFrame.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace orvante {

// Sound from outside the program (the system's sound input) on its way to a recording:
// engine-rate stereo, and when each frame was captured. Frame n of the stream (counted from the
// first frame ever written) reached the device at
// `clock().frameZeroNs() + n / rate - latencyFrames() / rate` on the steady clock; where the
// sound server measures its streams, the placements say more exactly which frame goes with
// which frame of the program's output.
//
// Every frame keeps its place in the stream: frames that come while the buffer is full (the
// reader fell behind, or the device hands over a backlog at once after the machine stalled) are
// lost, and read back as silence where they were, so that what comes after them is not taken
// for earlier sound.
//
// One thread writes (the device's); one thread at a time reads.
class InputStream {
public:
    explicit InputStream(qint64 capacityFrames) : m_ring(capacityFrames) {}

    // The device's side: frames captured just now.
    void push(const float* stereo, qint64 frames, qint64 nowNs) {
        write(stereo, frames);
        m_clock.observe(m_pushed, nowNs);
    }
    // Frames in without a time (offline, where nothing says when they came).
    void write(const float* stereo, qint64 frames);
    // Frames that lay in the device before they were handed over (its buffer).
    void setLatencyFrames(qint64 frames) { m_latency.store(frames); }
    qint64 latencyFrames() const { return m_latency.load(); }
    // Frames written so far (the writer's count; lost ones included).
    qint64 framesWritten() const { return m_pushed; }
    // Where the device measures it: frame `frame` of the stream sounded at steady-clock `atNs`
    // where the input picked it up (for the monitor of a sink, when that sink's sound is heard).
    void publishSounded(const TimedFrame::Value& sounded) { m_sounded.publish(sounded); }
    std::optional<TimedFrame::Value> sounded() const { return m_sounded.read(); }

    // The reader's side. Frames of the stream that have come, whether kept or lost (not quite
    // all of the latest lost ones until the next frame is kept), and the index of the next
    // frame to be read.
    qint64 framesIn() const;
    qint64 framesOut() const { return m_ring.readFrames() + m_lostRead; }
    qint64 available() const { return framesIn() - framesOut(); }
    // Copies up to `frames` frames out (lost ones as silence); returns how many there were.
    qint64 read(float* stereo, qint64 frames) { return consume(stereo, frames); }
    qint64 skip(qint64 frames) { return consume(nullptr, frames); }
    // Frames lost so far because the buffer was full.
    qint64 lostFrames() const { return m_lostTotal.load(std::memory_order_relaxed); }

    // Measured from the devices now and then: the input frame captured when the engine's frame
    // F was heard is F + offset, for frames about `engineFrame` (the output may fall behind for
    // a moment, and then every later frame is heard later). Not for the audio thread.
    void addPlacement(qint64 engineFrame, qint64 offset);
    // The offset for engine frame F: from the first placement measured once F had gone out,
    // else (`settled` false) the latest one; nullopt before the first.
    std::optional<qint64> offsetFor(qint64 engineFrame, bool* settled = nullptr) const;

    const ClockFit& clock() const { return m_clock; }

private:
    // `lost` frames of the stream are missing before the buffer's frame `at`.
    struct Gap {
        qint64 at = 0;
        qint64 lost = 0;
    };
    qint64 consume(float* stereo, qint64 frames);

    FloatRing m_ring;
    ClockFit m_clock;
    std::atomic<qint64> m_latency{0};
    TimedFrame m_sounded;
    SpscQueue<Gap, 64> m_gaps;
    // The writer's: frames written in all, and a gap not yet told to the reader (it is told
    // once the next frame is kept, so that the reader meets it before that frame).
    qint64 m_pushed = 0;
    Gap m_pending;
    std::atomic<qint64> m_lostTold{0};
    std::atomic<qint64> m_lostTotal{0};
    // The reader's: the gap it comes to next, and lost frames it has read past.
    std::optional<Gap> m_gap;
    qint64 m_lostRead = 0;

    mutable std::mutex m_placementMutex;
    std::deque<std::pair<qint64, qint64>> m_placements; // engine frame, offset; oldest first
};

} // namespace orvante
