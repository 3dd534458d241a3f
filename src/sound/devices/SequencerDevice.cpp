/*
 * Plays a parsed MIDI file by letting each render pass hand the synthesizer the messages that fall
 * inside its block. The control thread loads, starts and halts, while mixInto runs on the audio
 * thread and shares only atomics with it. play sets m_cursor, m_origin and m_endFrame while
 * m_playing is false, then raises that flag to start the run. The position is not counted
 * separately but derived from the engine's rendered frames minus m_origin.
 */
#include "sound/devices/SequencerDevice.h"

#include "sound/engine/AudioEngine.h"
#include "sound/synth/SynthSource.h"

#include <algorithm>

namespace orvante {

SequencerDevice::SequencerDevice(AudioEngine& engine, SynthSource& synth)
    : m_engine(engine), m_synth(synth) {}

SequencerDevice::~SequencerDevice() {
    close();
}

MciResult SequencerDevice::load(const QString& fileName) {
    close();
    MidiFileResult file = ReadMidiFile(fileName);
    if (file.result != MciError::Ok)
        return file.result;
    m_sequence = std::make_unique<MidiSequence>(std::move(file.sequence));
    m_stoppedAt = 0;
    m_active.store(m_sequence.get());
    return MciError::Ok;
}

void SequencerDevice::halt() {
    if (!m_playing.load())
        return;
    // Taken before the flag drops, because positionFrames answers with the old m_stoppedAt once
    // m_playing is false.
    const qint64 position = positionFrames();
    m_playing.store(false);
    m_engine.waitForRenderPass();
    m_stoppedAt = position;
}

// Silences what the file was playing: all notes off and all sound off on its channels.
void SequencerDevice::silence() {
    if (!m_sequence)
        return;
    // Called after halt, so mixInto adds no further notes behind these messages. The status byte
    // is lowest and the controller number next: channel 3 gets 0x7BB3 for 123, with a value of 0.
    for (quint32 channel = 0; channel < 16; ++channel) {
        if (m_sequence->channelsUsed & (1U << channel)) {
            m_synth.post(0xB0 | channel | (123U << 8), std::nullopt);
            m_synth.post(0xB0 | channel | (120U << 8), std::nullopt);
        }
    }
}

qint64 SequencerDevice::positionFrames() const {
    if (!m_sequence)
        return 0;
    if (!m_playing.load())
        return m_stoppedAt;
    // The engine's frame count runs on after the file has ended, so the clamp holds the position
    // at the end.
    const qint64 position = m_engine.renderedFrames() - m_origin.load();
    return std::clamp<qint64>(position, 0, m_endFrame.load());
}

MciResult SequencerDevice::play(std::optional<qint64> fromMs, std::optional<qint64> toMs) {
    if (!m_sequence)
        return MciError::NotOpen;
    const qint64 length = m_sequence->lengthFrames;
    halt();
    // halt has just stored the current position, so play without "from" goes on from there.
    qint64 from = fromMs ? MsToFrames(*fromMs) : m_stoppedAt;
    const qint64 to = toMs ? MsToFrames(*toMs) : length;
    if (from < 0 || from > length || to < 0 || to > length || (toMs && to < from))
        return MciError::BadParameter;
    // A file that has reached its end starts over unless "from" was given.
    if (!fromMs && from >= length)
        from = 0;
    const auto& events = m_sequence->events;
    // Finds the first event at or after `from`; earlier ones are not sent.
    const auto first =
        std::lower_bound(events.begin(), events.end(), from,
                         [](const TimedMidiEvent& e, qint64 frame) { return e.frame < frame; });
    m_cursor.store(static_cast<std::size_t>(first - events.begin()));
    // With 100000 frames rendered and `from` at 4000, the origin is 96000, so file frame 4000
    // falls on engine frame 100000.
    m_origin.store(m_engine.renderedFrames() - from);
    m_endFrame.store(to);
    m_paused = false;
    // Stored last: once mixInto sees the flag, it also sees the cursor, origin and end set above.
    m_playing.store(true);
    return MciError::Ok;
}

MciResult SequencerDevice::stop() {
    const bool wasPlaying = m_playing.load();
    halt();
    m_paused = false;
    if (wasPlaying)
        silence();
    return MciError::Ok;
}

MciResult SequencerDevice::pause() {
    if (!m_playing.load())
        return MciError::Ok;
    halt();
    silence();
    m_paused = true;
    return MciError::Ok;
}

MciResult SequencerDevice::resume() {
    if (!m_paused)
        return MciError::Ok;
    return play(FramesToMs(m_stoppedAt), FramesToMs(m_endFrame.load()));
}

MciResult SequencerDevice::status(const QList<MciWord>& item, QString* reply) {
    if (item.size() == 1 && item[0].is("length"))
        *reply = QString::number(m_sequence ? FramesToMs(m_sequence->lengthFrames) : 0);
    else if (item.size() == 1 && item[0].is("position"))
        *reply = QString::number(FramesToMs(positionFrames()));
    else if (item.size() == 1 && item[0].is("mode"))
        *reply = m_playing.load() && positionFrames() < m_endFrame.load()
                     ? QStringLiteral("playing")
                 : m_paused ? QStringLiteral("paused")
                            : QStringLiteral("stopped");
    else
        return MciError::BadParameter;
    return MciError::Ok;
}

void SequencerDevice::close() {
    // stop needs the sequence to know which channels to silence. The pointer is then withdrawn and
    // a render pass waited out before the events are freed, since mixInto reads them through
    // m_active.
    stop();
    m_active.store(nullptr);
    m_engine.waitForRenderPass();
    m_sequence.reset();
    m_stoppedAt = 0;
}

void SequencerDevice::mixInto(float*, int frames, qint64 startFrame) {
    if (!m_playing.load(std::memory_order_acquire))
        return;
    const MidiSequence* sequence = m_active.load(std::memory_order_acquire);
    if (!sequence)
        return;
    const qint64 origin = m_origin.load(std::memory_order_relaxed);
    const qint64 endFrame = m_endFrame.load(std::memory_order_relaxed);
    const qint64 blockEnd = startFrame + frames - origin; // file time just past this block
    // Events on the file's last tick (many files end their last notes there) go out with the
    // block that reaches the end, before the position can report it; a range that ends earlier
    // leaves out what lies on its end.
    const bool lastTick = endFrame == sequence->lengthFrames && blockEnd >= endFrame;
    // With origin 96000, a block of 480 frames at 100000 ends at file frame 4480. If file and
    // range both end at 4400, the window becomes 4401 and includes events on 4400.
    const qint64 windowEnd = lastTick ? endFrame + 1 : std::min(blockEnd, endFrame);
    std::size_t cursor = m_cursor.load(std::memory_order_relaxed);
    const auto& events = sequence->events;
    while (cursor < events.size() && events[cursor].frame < windowEnd) {
        m_synth.scheduleOnAudioThread(events[cursor].packed, origin + events[cursor].frame);
        ++cursor;
    }
    m_cursor.store(cursor, std::memory_order_relaxed);
}

} // namespace orvante
