/*
 * Mixes the sources block by block into a cleared stereo buffer, shows each finished block to the
 * taps and advances the frame counter. Other threads read that counter as the time, wake an idle
 * puller, or wait for a running render to end before they change what it reads.
 */
#include "sound/engine/AudioEngine.h"

#include <algorithm>
#include <thread>

namespace orvante {

AudioEngine::AudioEngine() = default;

void AudioEngine::addSource(AudioSource* source) {
    m_sources.push_back(source);
}

void AudioEngine::addTap(AudioTap* tap) {
    m_taps.push_back(tap);
}

void AudioEngine::render(float* out, int frames) {
    // Odd from here until the matching add at the end. Two overlapping renders would make it even
    // again, so only one may run at a time.
    m_renderSequence.fetch_add(1, std::memory_order_acq_rel);
    qint64 position = m_renderedFrames.load(std::memory_order_relaxed);
    while (frames > 0) {
        // A request for 20,000 frames runs as blocks of 8,192, 8,192 and 3,616, so sources and
        // taps get at most MaxBlock frames a call.
        const int block = std::min(frames, MaxBlock);
        std::fill(out, out + block * Channels, 0.0f);
        for (AudioSource* source : m_sources)
            source->mixInto(out, block, position);
        for (AudioTap* tap : m_taps)
            tap->tap(out, block, position);
        position += block;
        out += block * Channels;
        frames -= block;
        m_renderedFrames.store(position, std::memory_order_release);
    }
    m_renderSequence.fetch_add(1, std::memory_order_acq_rel);
}

std::vector<float> AudioEngine::renderFrames(int frames) {
    std::vector<float> buffer(static_cast<std::size_t>(std::max(frames, 0)) * Channels);
    render(buffer.data(), std::max(frames, 0));
    return buffer;
}

qint64 AudioEngine::clockFrame() const {
    const qint64 rendered = renderedFrames();
    const IdlePuller* puller = m_idlePuller.load(std::memory_order_acquire);
    return puller ? std::max(rendered, puller->framesDue()) : rendered;
}

bool AudioEngine::isIdle() const {
    return std::all_of(m_sources.begin(), m_sources.end(),
                       [](const AudioSource* s) { return s->isIdle(); }) &&
           std::all_of(m_taps.begin(), m_taps.end(), [](const AudioTap* t) { return t->isIdle(); });
}

void AudioEngine::skipIdleFrames(qint64 frame) {
    // The counter only moves forward; an earlier frame is ignored.
    if (frame > m_renderedFrames.load(std::memory_order_relaxed))
        m_renderedFrames.store(frame, std::memory_order_release);
}

void AudioEngine::wake() const {
    if (IdlePuller* puller = m_idlePuller.load(std::memory_order_acquire))
        puller->wake();
}

void AudioEngine::waitForRenderPass() const {
    const quint64 seen = m_renderSequence.load(std::memory_order_acquire);
    if ((seen & 1U) == 0)
        return;
    // Any change will do: if 7 was seen, 8 means that pass has ended and 9 that a later one began.
    // Called from within a render, this would spin forever.
    while (m_renderSequence.load(std::memory_order_acquire) == seen)
        std::this_thread::yield();
}

} // namespace orvante
