#pragma once

#include "sound/engine/AudioEngine.h"
#include "sound/synth/SynthSource.h"

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orvante {

// The built-in synthesizer spread over several cores for offline rendering: one synthesizer per
// lane, each playing the MIDI channels that fall to it (channel modulo lanes) on a thread of its
// own, their outputs added. Reverb and chorus are linear, so the sum is what one synthesizer
// playing every channel renders, within float rounding.
class SynthLanes {
public:
    // lanes <= 0: one per core, at most one per channel the score can use.
    SynthLanes(const QStringList& soundFontCandidates, int lanes);
    ~SynthLanes();
    SynthLanes(const SynthLanes&) = delete;
    SynthLanes& operator=(const SynthLanes&) = delete;

    static int lanesForThisMachine();

    int laneCount() const { return static_cast<int>(m_lanes.size()); }
    // True when every lane's synthesizer can play; else why not.
    bool isReady() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

    // Queues one packed short message for an engine frame: a channel message for its channel's
    // lane, a system reset for all. False when it is not a message the synthesizer plays, or a
    // queue is full (render before sending more).
    bool post(quint32 packed, qint64 frame);
    // Renders the next frames of interleaved stereo into out (overwrites it), all lanes at once.
    void render(float* out, int frames);

private:
    struct Lane {
        std::unique_ptr<AudioEngine> engine;
        std::unique_ptr<SynthSource> synth;
        std::vector<float> buffer;
    };

    void work(std::size_t lane);
    void renderLane(std::size_t lane);

    std::vector<Lane> m_lanes;
    QString m_problem;
    std::vector<std::thread> m_threads; // lanes 1..n-1; lane 0 renders on the caller's thread

    std::mutex m_mutex;
    std::condition_variable m_start;
    std::condition_variable m_done;
    quint64 m_generation = 0;
    int m_frames = 0;
    std::size_t m_busy = 0;
    bool m_stop = false;
};

} // namespace orvante
