#include "sound/synth/SynthSource.h"

#include "sound/engine/AudioEngine.h"
#include "sound/synth/SoundFontLocator.h"

#include <algorithm>
#include <cmath>
#include <fluidsynth.h>

namespace orvante {

namespace {

qint64 blockStart(qint64 frame) {
    return frame - (((frame % SynthSource::BlockFrames) + SynthSource::BlockFrames) %
                    SynthSource::BlockFrames);
}

// The synthesizer starts notes only at the start of one of its blocks: a message takes effect at
// the block start nearest its frame, at most half a block early or late.
qint64 effectiveFrame(qint64 frame) {
    return blockStart(frame + SynthSource::BlockFrames / 2);
}

// Our own message (an undefined system byte, never passed in from a MIDI port): data1 is 1 to
// turn reverb and chorus on, 0 to turn them off.
constexpr quint32 EffectsMessage = 0xF4;

bool isSilenceMessage(quint32 packed) {
    const quint32 data1 = (packed >> 8) & 0xFF;
    return (packed & 0xF0) == 0xB0 && (data1 == 120 || data1 == 123);
}

bool isNoteMessage(quint32 packed) {
    const quint32 kind = packed & 0xF0;
    return kind == 0x80 || kind == 0x90;
}

// Below the smallest step of a 16-bit sample: output this quiet is silence in every format.
constexpr float QuietLevel = 1.0f / 65536.0f;
// How long the output stays that quiet, with no voice left, before the synthesizer sleeps:
// longer than the reverb's and the chorus's delay lines, so that no tail is still on its way.
constexpr qint64 QuietFramesBeforeSleep = AudioEngine::SampleRate / 2;

// Louder than the library default (0.2): four voices at full velocity still stay below clipping.
constexpr double Gain = 0.5;

void quietLibraryLog() {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
}

} // namespace

SynthSource::SynthSource(const QStringList& soundFontCandidates, Use use)
    : m_scratch(static_cast<std::size_t>(AudioEngine::MaxBlock) * AudioEngine::Channels) {
    m_pending.reserve(PendingCapacity);
    quietLibraryLog();
    m_settings = new_fluid_settings();
    if (!m_settings) {
        m_problem = QStringLiteral("The built-in synthesizer could not start.");
        return;
    }
    fluid_settings_setnum(m_settings, "synth.sample-rate", AudioEngine::SampleRate);
    // Only the audio thread calls the synthesizer, so it needs no lock of its own.
    fluid_settings_setint(m_settings, "synth.threadsafe-api", 0);
    fluid_settings_setnum(m_settings, "synth.gain", Gain);
    // Offline, only the samples of the programs played are read, a fraction of a large
    // SoundFont. In real time they are all read up front: loading them on demand would read the
    // disk on the audio thread.
    if (use == Use::Offline) {
        fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 1);
        m_maySleep = false;
    }
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth) {
        m_problem = QStringLiteral("The built-in synthesizer could not start.");
        return;
    }
    // The library's effect lines can start out holding whatever was in memory before (a second
    // synthesizer in one run once began with an endless full-scale signal): cleared before the
    // first sound.
    fluid_synth_system_reset(m_synth);
    const QString path = FindSoundFont(soundFontCandidates);
    if (path.isEmpty()) {
        m_problem = QStringLiteral("No General MIDI SoundFont found (looked for %1).")
                        .arg(soundFontCandidates.join(QStringLiteral(", ")));
        return;
    }
    if (fluid_synth_sfload(m_synth, path.toLocal8Bit().constData(), 1) == FLUID_FAILED) {
        m_problem = QStringLiteral("The SoundFont %1 could not be loaded.").arg(path);
        return;
    }
    m_soundFontPath = path;
    m_ready = true;
}

SynthSource::~SynthSource() {
    if (m_synth)
        delete_fluid_synth(m_synth);
    if (m_settings)
        delete_fluid_settings(m_settings);
}

bool SynthSource::post(quint32 packed, std::optional<qint64> atFrame) {
    Event event;
    event.frame = atFrame ? std::max<qint64>(*atFrame, 0) : -1;
    event.packed = packed;
    const std::lock_guard lock(m_postLock);
    return m_queue.push(event);
}

bool SynthSource::setEffectsEnabled(bool enabled) {
    return post(EffectsMessage | (enabled ? 0x100U : 0U), std::nullopt);
}

void SynthSource::scheduleOnAudioThread(quint32 packed, qint64 frame) {
    Event event;
    event.frame = frame;
    event.packed = packed;
    event.order = m_nextOrder++;
    insertPending(event);
}

void SynthSource::drainQueue(qint64 now) {
    while (auto event = m_queue.pop()) {
        if (event->frame < now)
            event->frame = now;
        event->order = m_nextOrder++;
        if (isSilenceMessage(event->packed))
            cancelNotesAfter(static_cast<int>(event->packed & 0x0F), event->frame);
        insertPending(*event);
    }
}

void SynthSource::insertPending(Event event) {
    if (m_pending.size() >= PendingCapacity)
        return; // full: the message is lost rather than allocating on the audio thread
    const auto at = std::upper_bound(
        m_pending.begin(), m_pending.end(), event, [](const Event& a, const Event& b) {
            return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
        });
    m_pending.insert(at, event);
}

void SynthSource::cancelNotesAfter(int channel, qint64 frame) {
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [&](const Event& e) {
                                       return e.frame > frame && isNoteMessage(e.packed) &&
                                              static_cast<int>(e.packed & 0x0F) == channel;
                                   }),
                    m_pending.end());
}

void SynthSource::apply(quint32 packed) {
    const int status = static_cast<int>(packed & 0xFF);
    const int channel = status & 0x0F;
    const int data1 = static_cast<int>((packed >> 8) & 0x7F);
    const int data2 = static_cast<int>((packed >> 16) & 0x7F);
    switch (status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(m_synth, channel, data1);
        break;
    case 0x90:
        if (data2 == 0) {
            fluid_synth_noteoff(m_synth, channel, data1);
        } else {
            m_silencedChannels &= static_cast<quint16>(~(1U << channel));
            fluid_synth_noteon(m_synth, channel, data1, data2);
        }
        break;
    case 0xA0:
        fluid_synth_key_pressure(m_synth, channel, data1, data2);
        break;
    case 0xB0:
        // All notes off right after all sound off (in the same block) would put the voices
        // that were just cut back into their release, so it is skipped: nothing sounds anyway.
        if (data1 == 123 && (m_silencedChannels & (1U << channel)))
            break;
        if (data1 == 120)
            m_silencedChannels |= static_cast<quint16>(1U << channel);
        fluid_synth_cc(m_synth, channel, data1, data2);
        break;
    case 0xC0:
        fluid_synth_program_change(m_synth, channel, data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(m_synth, channel, data1);
        break;
    case 0xE0:
        fluid_synth_pitch_bend(m_synth, channel, data1 | (data2 << 7));
        break;
    default:
        if (status == 0xFF) {
            fluid_synth_system_reset(m_synth);
        } else if (static_cast<quint32>(status) == EffectsMessage) {
            fluid_synth_reverb_on(m_synth, -1, data1);
            fluid_synth_chorus_on(m_synth, -1, data1);
        }
        break;
    }
}

void SynthSource::mixInto(float* stereo, int frames, qint64 startFrame) {
    drainQueue(startFrame);
    if (!m_synth)
        return;
    if (m_asleep && !wakeFor(startFrame, frames))
        return;
    qint64 position = startFrame;
    const qint64 end = startFrame + frames;
    while (position < end) {
        std::size_t due = 0;
        while (due < m_pending.size() && effectiveFrame(m_pending[due].frame) <= position)
            apply(m_pending[due++].packed);
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(due));
        const qint64 stop =
            m_pending.empty() ? end : std::min(end, effectiveFrame(m_pending.front().frame));
        const int count = static_cast<int>(stop - position);
        render(stereo + (position - startFrame) * AudioEngine::Channels, count);
        if (count > 0)
            m_silencedChannels = 0;
        position = stop;
    }
    if (m_maySleep && m_pending.empty() && m_quietFrames >= QuietFramesBeforeSleep &&
        fluid_synth_get_active_voice_count(m_synth) == 0)
        m_asleep = true;
}

bool SynthSource::isIdle() const {
    return !m_synth || (m_asleep && m_queue.empty());
}

void SynthSource::render(float* stereo, int frames) {
    float* scratch = m_scratch.data();
    fluid_synth_write_float(m_synth, frames, scratch, 0, 2, scratch, 1, 2);
    m_synthFrame += frames;
    float loudest = 0.0f;
    bool numbers = true;
    for (int i = 0; i < frames * AudioEngine::Channels; ++i) {
        numbers = numbers && std::isfinite(scratch[i]);
        loudest = std::max(loudest, std::fabs(scratch[i]));
    }
    if (!numbers) {
        // A sample that is no number would reach the speakers as a full-scale signal, and the
        // library's effects would keep it for ever: the block is dropped and the synthesizer
        // starts afresh (its sounding notes and chosen instruments with it).
        m_brokenBlocks.fetch_add(1, std::memory_order_relaxed);
        fluid_synth_system_reset(m_synth);
        m_quietFrames = 0;
        return;
    }
    for (int i = 0; i < frames * AudioEngine::Channels; ++i)
        stereo[i] += scratch[i];
    m_quietFrames = loudest < QuietLevel ? m_quietFrames + frames : 0;
}

bool SynthSource::wakeFor(qint64 startFrame, int frames) {
    if (m_pending.empty() || effectiveFrame(m_pending.front().frame) >= startFrame + frames)
        return false;
    // The synthesizer works in blocks of 64 frames and a message takes effect at the start of
    // one, so its blocks must begin where the engine's do. The frames slept through are not
    // rendered; rendering (and dropping) the few that the difference leaves over a whole number
    // of blocks brings the two back into step.
    const auto behind =
        static_cast<int>(((startFrame - m_synthFrame) % BlockFrames + BlockFrames) % BlockFrames);
    float* scratch = m_scratch.data();
    fluid_synth_write_float(m_synth, behind, scratch, 0, 2, scratch, 1, 2);
    m_synthFrame = startFrame;
    m_quietFrames = 0;
    m_asleep = false;
    return true;
}

} // namespace orvante
