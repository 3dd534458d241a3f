#pragma once

#include "sound/engine/AudioSource.h"
#include "sound/engine/SpscQueue.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace orvante {

// The built-in General MIDI synthesizer. Messages arrive from one producer thread (the GUI)
// through a lock-free queue, each with an optional engine frame; the synthesizer is only ever
// called on the audio thread, and a message takes effect at the 64-frame block start nearest its
// frame (or the next block, when that time has passed).
class SynthSource : public AudioSource {
public:
    static constexpr int BlockFrames = 64;

    enum class Use {
        // Every sample of the SoundFont is loaded at once; asleep while silent (see isAsleep()).
        RealTime,
        // Samples load when a program needs them (on the rendering thread), and every frame is
        // rendered: asleep, the chorus and reverb would stop their slow modulation, so what
        // follows a pause would depend on how long the synthesizer slept.
        Offline,
    };

    explicit SynthSource(const QStringList& soundFontCandidates, Use use = Use::RealTime);
    ~SynthSource() override;
    SynthSource(const SynthSource&) = delete;
    SynthSource& operator=(const SynthSource&) = delete;

    // True when a SoundFont is loaded and the synthesizer can play.
    bool isReady() const { return m_ready; }
    QString soundFontPath() const { return m_soundFontPath; }
    // Why the synthesizer cannot play (empty when it can).
    QString problem() const { return m_problem; }

    // Any thread but the audio thread: queues one packed short message. False when the queue is
    // full. Senders (the window's thread, the score player's, the media devices') take turns at
    // the queue under a lock of their own; the audio thread never waits for it.
    bool post(quint32 packed, std::optional<qint64> atFrame);
    // Any thread but the audio thread: turns reverb and chorus on or off (from the next block).
    bool setEffectsEnabled(bool enabled);
    // Audio thread, from a source mixed before the synthesizer: schedules a message.
    void scheduleOnAudioThread(quint32 packed, qint64 frame);

    void mixInto(float* stereo, int frames, qint64 startFrame) override;

    // Audio thread: true while the synthesizer sleeps. It falls asleep once no voice sounds, no
    // message waits and its output (reverb and chorus tails included) has stayed below the
    // smallest step of a 16-bit sample for a while; it is not called at all while asleep, and the
    // next message due wakes it in step with the engine's frames.
    bool isAsleep() const { return m_asleep; }
    // Blocks the library rendered with samples that were no number, dropped (see render()).
    qint64 brokenBlocks() const { return m_brokenBlocks.load(std::memory_order_relaxed); }
    // Audio thread: asleep with no message waiting.
    bool isIdle() const override;

private:
    struct Event {
        qint64 frame = 0; // -1: as soon as possible
        quint64 order = 0;
        quint32 packed = 0;
    };
    static constexpr std::size_t PendingCapacity = 16384;

    void drainQueue(qint64 now);
    void insertPending(Event event);
    void cancelNotesAfter(int channel, qint64 frame);
    void apply(quint32 packed);
    void render(float* stereo, int frames);
    bool wakeFor(qint64 startFrame, int frames);

    _fluid_hashtable_t* m_settings = nullptr;
    _fluid_synth_t* m_synth = nullptr;
    bool m_ready = false;
    QString m_soundFontPath;
    QString m_problem;

    std::mutex m_postLock; // the queue has one producer at a time
    SpscQueue<Event, 8192> m_queue;
    std::vector<Event> m_pending; // sorted by frame, then order; audio thread only
    std::vector<float> m_scratch;
    quint64 m_nextOrder = 0;
    quint16 m_silencedChannels = 0; // all sound off since the last rendered frames
    bool m_maySleep = true;
    bool m_asleep = false;
    qint64 m_synthFrame = 0;  // the engine frame the synthesizer's next output frame belongs to
    qint64 m_quietFrames = 0; // frames of output below the quiet level since the last sound
    std::atomic<qint64> m_brokenBlocks{0};
};

} // namespace orvante
