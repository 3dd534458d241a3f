/*
 * Plays one decoded clip into the engine's mix. The control calls and mixInto, which runs on the
 * audio thread, share the clip pointer, its length, the position, the end and the playing flag,
 * all atomics. Before a control call replaces the clip or moves the position, it clears the flag
 * and waits out the running render, so no pass works on a half-made change.
 */
#include "sound/devices/WaveDevice.h"

#include "sound/devices/AudioFileLoader.h"
#include "sound/engine/AudioEngine.h"

#include <algorithm>

namespace orvante {

WaveDevice::WaveDevice(AudioEngine& engine) : m_engine(engine) {}

WaveDevice::~WaveDevice() {
    close();
}

// The old clip goes before the new file is decoded, so a failed load leaves the device closed with
// a length of 0.
MciResult WaveDevice::load(const QString& fileName) {
    close();
    LoadedAudio loaded = LoadAudioFile(fileName);
    if (loaded.result != MciError::Ok)
        return loaded.result;
    m_clip = std::make_unique<std::vector<float>>(std::move(loaded.stereo));
    // Two floats make one frame: 88,200 samples are 44,100 frames.
    m_frames.store(static_cast<qint64>(m_clip->size() / 2));
    m_position.store(0);
    m_samples.store(m_clip->data());
    return MciError::Ok;
}

// Clearing the flag keeps later passes out, and the wait lets a pass that already saw it set
// finish. Otherwise that pass could store its old position, or clear the flag, after the caller
// has set new values.
void WaveDevice::halt() {
    m_playing.store(false);
    m_engine.waitForRenderPass();
}

MciResult WaveDevice::play(std::optional<qint64> fromMs, std::optional<qint64> toMs) {
    const qint64 frames = m_frames.load();
    qint64 from = fromMs ? MsToFrames(*fromMs) : m_position.load();
    const qint64 to = toMs ? MsToFrames(*toMs) : frames;
    // Checked before halt, so a refused request leaves the current playback running.
    if (from < 0 || from > frames || to < 0 || to > frames || (toMs && to < from))
        return MciError::BadParameter;
    halt();
    if (!fromMs && from >= frames)
        from = 0; // play again after the end
    m_position.store(from);
    m_end.store(to);
    m_paused = false;
    // Set last: mixInto acquires this flag before it reads the position and end, so it sees both
    // new values.
    m_playing.store(true);
    return MciError::Ok;
}

MciResult WaveDevice::stop() {
    halt();
    m_paused = false;
    return MciError::Ok;
}

MciResult WaveDevice::pause() {
    if (!m_playing.load())
        return MciError::Ok;
    // The position stays where the last pass left it and m_end is untouched, so resume plays on to
    // the same end.
    halt();
    m_paused = true;
    return MciError::Ok;
}

MciResult WaveDevice::resume() {
    if (!m_paused)
        return MciError::Ok;
    m_paused = false;
    m_playing.store(true);
    return MciError::Ok;
}

MciResult WaveDevice::status(const QList<MciWord>& item, QString* reply) {
    if (item.size() == 1 && item[0].is("length"))
        *reply = QString::number(FramesToMs(m_frames.load()));
    else if (item.size() == 1 && item[0].is("position"))
        *reply = QString::number(FramesToMs(m_position.load()));
    else if (item.size() == 1 && item[0].is("mode"))
        *reply = m_playing.load() ? QStringLiteral("playing")
                 : m_paused       ? QStringLiteral("paused")
                                  : QStringLiteral("stopped");
    else
        return MciError::BadParameter;
    return MciError::Ok;
}

void WaveDevice::close() {
    m_playing.store(false);
    m_samples.store(nullptr);
    // The pointer is withdrawn before this wait and the clip freed after it, because a running
    // pass may still hold the old pointer.
    m_engine.waitForRenderPass();
    m_clip.reset();
    m_frames.store(0);
    m_position.store(0);
    m_paused = false;
}

void WaveDevice::mixInto(float* stereo, int frames, qint64) {
    if (!m_playing.load(std::memory_order_acquire))
        return;
    const float* samples = m_samples.load(std::memory_order_acquire);
    const qint64 position = m_position.load(std::memory_order_relaxed);
    const qint64 end = m_end.load(std::memory_order_relaxed);
    if (!samples)
        return;
    // Near the end only part of the block is filled: with position 43,500, end 44,100 and 1,024
    // frames asked, count is 600, the position becomes 44,100 and playing ends.
    const qint64 count = std::min<qint64>(frames, end - position);
    const float* from = samples + position * 2;
    for (qint64 i = 0; i < count * 2; ++i)
        stereo[i] += from[i];
    m_position.store(position + std::max<qint64>(count, 0), std::memory_order_relaxed);
    if (position + count >= end)
        m_playing.store(false, std::memory_order_release);
}

} // namespace orvante
