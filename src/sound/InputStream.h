#pragma once

#include "sound/ClockFit.h"
#include "sound/FloatRing.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace orvante {

// Sound from outside the program (the system's sound input) on its way to a recording:
// engine-rate stereo in a ring, and when each frame was captured. Frame n of the stream (counted
// from the first frame ever written) reached the device at
// `clock().frameZeroNs() + n / rate - latencyFrames() / rate` on the steady clock; where the
// sound server measures its streams, the placements say more exactly which frame goes with
// which frame of the program's output.
class InputStream {
public:
    explicit InputStream(qint64 capacityFrames) : m_ring(capacityFrames) {}

    // The device's side: frames captured just now.
    void push(const float* stereo, qint64 frames, qint64 nowNs) {
        m_ring.write(stereo, frames); // overflow is dropped
        m_clock.observe(m_ring.writtenFrames(), nowNs);
    }
    // Frames that lay in the device before they were handed over (its buffer).
    void setLatencyFrames(qint64 frames) { m_latency.store(frames); }
    qint64 latencyFrames() const { return m_latency.load(); }

    // Measured from the devices now and then: the input frame captured when the engine's frame
    // F was heard is F + offset, for frames about `engineFrame` (the output may fall behind for
    // a moment, and then every later frame is heard later). Not for the audio thread.
    void addPlacement(qint64 engineFrame, qint64 offset);
    // The offset for engine frame F: from the first placement measured once F had gone out,
    // else (`settled` false) the latest one; nullopt before the first.
    std::optional<qint64> offsetFor(qint64 engineFrame, bool* settled = nullptr) const;

    FloatRing& ring() { return m_ring; }
    const FloatRing& ring() const { return m_ring; }
    const ClockFit& clock() const { return m_clock; }

private:
    FloatRing m_ring;
    ClockFit m_clock;
    std::atomic<qint64> m_latency{0};
    mutable std::mutex m_placementMutex;
    std::deque<std::pair<qint64, qint64>> m_placements; // engine frame, offset; oldest first
};

} // namespace orvante
