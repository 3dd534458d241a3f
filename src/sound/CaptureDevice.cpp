/*
 * Records the engine's stereo output, with an optional live input mixed in, and keeps it in memory
 * until it is saved or closed. The engine hands blocks to tap, which puts them into a ring without
 * taking the mutex; a collector thread moves them from there to m_recorded. The mutex guards
 * m_recorded and the reading side of the ring, as callers may drain it too. Whoever needs a
 * complete recording must clear m_recording, wait for the render pass and then collect, in that
 * order.
 */
#include "sound/CaptureDevice.h"

#include "sound/AudioEngine.h"

#include <algorithm>
#include <chrono>

namespace orvante {

namespace {
// The collector normally empties the ring every 20 ms; the large size covers long delays, such as
// m_recorded being moved while it grows.
constexpr qint64 RingFrames = qint64{1} << 20; // about 24 seconds
constexpr auto CollectInterval = std::chrono::milliseconds(20);
} // namespace

CaptureDevice::CaptureDevice(AudioEngine& engine)
    : m_engine(engine), m_ring(RingFrames),
      m_scratch(static_cast<std::size_t>(AudioEngine::MaxBlock) * AudioEngine::Channels) {
    // Started in the body, when the members its loop uses have been built.
    m_collector = std::thread([this] { collectLoop(); });
}

CaptureDevice::~CaptureDevice() {
    close();
    {
        // The collector holds the mutex from testing m_quit until it waits, so setting the flag
        // under it means the wake-up cannot fall between the two.
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_collector.join();
}

MciResult CaptureDevice::openNew() {
    close();
    m_format = WaveFormat{};
    return MciError::Ok;
}

void CaptureDevice::collectLoop() {
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        // The mutex is free during the wait. An early wake-up does no harm, since the loop just
        // looks at the ring again.
        m_wake.wait_for(lock, CollectInterval);
        const qint64 available = m_ring.available();
        if (available == 0)
            continue;
        const std::size_t at = m_recorded.size();
        // Two floats per frame: 882 waiting frames add 1764 values.
        m_recorded.resize(at + static_cast<std::size_t>(available) * 2);
        m_ring.read(m_recorded.data() + at, available);
    }
}

// Drains the ring on the calling thread, so on return the frames that were waiting are in
// m_recorded, whatever the collector is doing.
void CaptureDevice::collect() {
    m_wake.notify_all();
    std::lock_guard lock(m_mutex);
    const qint64 available = m_ring.available();
    const std::size_t at = m_recorded.size();
    m_recorded.resize(at + static_cast<std::size_t>(available) * 2);
    m_ring.read(m_recorded.data() + at, available);
}

qint64 CaptureDevice::recordedFrames() {
    // Without the lock, frames on their way from the ring to m_recorded could be missed or counted
    // twice.
    std::lock_guard lock(m_mutex);
    return static_cast<qint64>(m_recorded.size() / 2) + m_ring.available();
}

MciResult CaptureDevice::record(bool overwrite) {
    // Old frames leave the ring before the choice below, so overwriting discards them too and
    // appending keeps them ahead of the new sound.
    m_recording.store(false);
    m_engine.waitForRenderPass();
    collect();
    if (overwrite) {
        std::lock_guard lock(m_mutex);
        m_recorded.clear();
    }
    m_dropped.store(0);
    m_hasRecording = true;
    // Set last, so that tap writes nothing while the old recording is cleared and the drop count
    // reset.
    m_recording.store(true);
    return MciError::Ok;
}

MciResult CaptureDevice::stop() {
    m_recording.store(false);
    // A pass that still saw the flag set may be writing its block; collecting before it ends would
    // leave that block in the ring.
    m_engine.waitForRenderPass();
    collect();
    return MciError::Ok;
}

MciResult CaptureDevice::save(const QString& fileName) {
    if (!m_hasRecording)
        return MciError::NothingRecorded;
    // Must come before the lock, because collect takes the same mutex. The recording is kept and
    // can be saved again or continued.
    stop();
    std::lock_guard lock(m_mutex);
    return WriteWaveFile(fileName, m_recorded, m_format);
}

MciResult CaptureDevice::setItems(const std::vector<std::pair<QString, qint64>>& items) {
    // Changes go to a copy, so a bad item leaves the current format whole. An out-of-range value
    // falls through to the same error as an unknown name.
    WaveFormat format = m_format;
    qint64 alignment = -1;
    qint64 bytesPerSecond = -1;
    for (const auto& [name, value] : items) {
        if (name == QLatin1String("samplespersec") && value >= 1000 && value <= 192000)
            format.samplesPerSecond = static_cast<int>(value);
        else if (name == QLatin1String("channels") && (value == 1 || value == 2))
            format.channels = static_cast<int>(value);
        else if (name == QLatin1String("bitspersample") && (value == 8 || value == 16))
            format.bitsPerSample = static_cast<int>(value);
        else if (name == QLatin1String("alignment"))
            alignment = value;
        else if (name == QLatin1String("bytespersec"))
            bytesPerSecond = value;
        else
            return MciError::BadParameter;
    }
    // Compared after the loop, so the items may come in any order. For 44100 Hz, 2 channels and 16
    // bits the alignment is 4 and the bytes per second are 176400.
    const qint64 expectedAlignment = format.channels * format.bitsPerSample / 8;
    if (alignment >= 0 && alignment != expectedAlignment)
        return MciError::BadParameter;
    if (bytesPerSecond >= 0 && bytesPerSecond != format.samplesPerSecond * expectedAlignment)
        return MciError::BadParameter;
    // Recording does not use the format, so a change also applies to sound already recorded when
    // it is next saved.
    m_format = format;
    return MciError::Ok;
}

MciResult CaptureDevice::status(const QList<MciWord>& item, QString* reply) {
    if (item.size() != 1)
        return MciError::BadParameter;
    const qint64 alignment = m_format.channels * m_format.bitsPerSample / 8;
    if (item[0].is("mode"))
        *reply = m_recording.load() ? QStringLiteral("recording") : QStringLiteral("stopped");
    else if (item[0].is("length") || item[0].is("position"))
        *reply = QString::number(FramesToMs(recordedFrames()));
    else if (item[0].is("samplespersec"))
        *reply = QString::number(m_format.samplesPerSecond);
    else if (item[0].is("channels"))
        *reply = QString::number(m_format.channels);
    else if (item[0].is("bitspersample"))
        *reply = QString::number(m_format.bitsPerSample);
    else if (item[0].is("alignment"))
        *reply = QString::number(alignment);
    else if (item[0].is("bytespersec"))
        *reply = QString::number(m_format.samplesPerSecond * alignment);
    else
        return MciError::BadParameter;
    return MciError::Ok;
}

void CaptureDevice::close() {
    stop();
    std::lock_guard lock(m_mutex);
    m_recorded.clear();
    // Clearing alone would keep the memory of a long recording.
    m_recorded.shrink_to_fit();
    m_hasRecording = false;
}

void CaptureDevice::setInput(FloatRing* input) {
    m_input.store(input);
    // After the wait no pass still uses the previous ring, so the caller may then destroy it.
    m_engine.waitForRenderPass();
}

// Runs within the engine's render pass, so it neither locks nor allocates. A block may hold at
// most MaxBlock frames, the size of m_scratch.
void CaptureDevice::tap(const float* stereo, int frames, qint64) {
    FloatRing* input = m_input.load(std::memory_order_acquire);
    if (!m_recording.load(std::memory_order_acquire)) {
        if (input) // keep the input current: what came while not recording is not kept
            input->read(m_scratch.data(),
                        std::min<qint64>(input->available(), AudioEngine::MaxBlock));
        return;
    }
    const float* mix = stereo;
    if (input) {
        // The input is mixed into a copy, as the engine's own block must stay unchanged.
        std::copy(stereo, stereo + frames * AudioEngine::Channels, m_scratch.begin());
        input->mixOut(m_scratch.data(), frames);
        mix = m_scratch.data();
    }
    const qint64 written = m_ring.write(mix, frames);
    // A full ring drops the rest instead of waiting: 512 frames with 500 written add 12 to the
    // count.
    if (written < frames)
        m_dropped.fetch_add(frames - written, std::memory_order_relaxed);
}

} // namespace orvante
