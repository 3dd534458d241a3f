/*
 * Renders MIDI on several synthesizers in parallel and adds their outputs. The constructor loads
 * the lanes and starts a worker for each but the first; post() queues messages by channel;
 * render() announces one block at a time, renders lane 0 itself, waits for the workers and mixes.
 * Block size, generation and busy count are set under one mutex.
 */
#include "sound/synth/SynthLanes.h"

#include <algorithm>

namespace orvante {

namespace {
// The score plays on four channels; more lanes would only add reverb and chorus to compute.
constexpr int MostLanes = 4;
} // namespace

// An unknown core count is reported as 0 and becomes one lane; 16 cores give four.
int SynthLanes::lanesForThisMachine() {
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MostLanes);
}

// A requested lane count is capped at 16, not at the four of the automatic choice.
SynthLanes::SynthLanes(const QStringList& soundFontCandidates, int lanes)
    : m_lanes(static_cast<std::size_t>(lanes > 0 ? std::min(lanes, 16) : lanesForThisMachine())) {
    // Each lane loads its SoundFont on its own thread, so the loads overlap too.
    std::vector<std::thread> loaders;
    for (std::size_t i = 0; i < m_lanes.size(); ++i) {
        loaders.emplace_back([this, i, &soundFontCandidates] {
            Lane& lane = m_lanes[i];
            lane.engine = std::make_unique<AudioEngine>();
            lane.synth =
                std::make_unique<SynthSource>(soundFontCandidates, SynthSource::Use::Offline);
            lane.engine->addSource(lane.synth.get());
            lane.buffer.resize(static_cast<std::size_t>(AudioEngine::MaxBlock) *
                               AudioEngine::Channels);
        });
    }
    for (std::thread& loader : loaders)
        loader.join();
    // The first failed lane supplies the problem text and no worker starts; render() then writes
    // silence.
    for (const Lane& lane : m_lanes) {
        if (!lane.synth->isReady()) {
            m_problem = lane.synth->problem();
            return;
        }
    }
    for (std::size_t i = 1; i < m_lanes.size(); ++i)
        m_threads.emplace_back([this, i] { work(i); });
}

SynthLanes::~SynthLanes() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_start.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

bool SynthLanes::post(quint32 packed, qint64 frame) {
    const quint32 status = packed & 0xFF;
    if (status < 0x80 || (status >= 0xF0 && status != 0xFF))
        return false;
    if (status == 0xFF) {
        bool all = true;
        // post() stands before the && so that every lane gets the reset even after one has refused
        // it.
        for (Lane& lane : m_lanes)
            all = lane.synth->post(packed, frame) && all;
        return all;
    }
    // With four lanes, status 0x95 means channel 5 and goes to lane 1.
    const std::size_t lane = (status & 0x0F) % m_lanes.size();
    return m_lanes[lane].synth->post(packed, frame);
}

// Reads m_frames without the lock: it was set before the block was announced and stays unchanged
// until every lane has finished.
void SynthLanes::renderLane(std::size_t lane) {
    m_lanes[lane].engine->render(m_lanes[lane].buffer.data(), m_frames);
}

void SynthLanes::work(std::size_t lane) {
    quint64 seen = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Comparing generations makes a spurious wake-up harmless, and a block announced before
        // this wait began is still noticed.
        m_start.wait(lock, [&] { return m_stop || m_generation != seen; });
        if (m_stop)
            return;
        seen = m_generation;
        lock.unlock();
        renderLane(lane);
        lock.lock();
        if (--m_busy == 0)
            m_done.notify_one();
    }
}

void SynthLanes::render(float* out, int frames) {
    if (!isReady()) {
        std::fill_n(out, static_cast<std::size_t>(std::max(frames, 0)) * AudioEngine::Channels,
                    0.0f);
        return;
    }
    while (frames > 0) {
        const int block = std::min(frames, AudioEngine::MaxBlock);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_frames = block;
            m_busy = m_threads.size();
            ++m_generation;
        }
        m_start.notify_all();
        renderLane(0);
        {
            // The workers' buffers may be read, and the next block announced, only once the busy
            // count is back at zero.
            std::unique_lock<std::mutex> lock(m_mutex);
            m_done.wait(lock, [this] { return m_busy == 0; });
        }
        const auto samples = static_cast<std::size_t>(block) * AudioEngine::Channels;
        // Copying lane 0 overwrites what out held; the other lanes are then added to it.
        std::copy_n(m_lanes[0].buffer.begin(), samples, out);
        for (std::size_t i = 1; i < m_lanes.size(); ++i) {
            const float* lane = m_lanes[i].buffer.data();
            for (std::size_t s = 0; s < samples; ++s)
                out[s] += lane[s];
        }
        out += samples;
        frames -= block;
    }
}

} // namespace orvante
