#pragma once

#include "sound/engine/AudioEngine.h"
#include "sound/engine/AudioOutput.h"
#include "sound/server/PulseClient.h"

#include <atomic>
#include <memory>
#include <pulse/mainloop-api.h>

struct pa_stream;

namespace orvante {

// Plays the engine straight into a PulseAudio (or PipeWire-Pulse) sound server, on the client
// library's own thread.
//
// Timing: the stream never waits to refill its buffer after an underrun (no pre-buffering), so
// when the program is late for a moment the server plays silence for the frames it missed and
// drops them, and every frame after that still sounds at its own time: a late moment can cost a
// few milliseconds of sound but never shifts what follows. While it plays, the server is asked
// ten times a second how long the stream's sound takes to be heard, and the engine is told when
// its frames are heard (AudioEngine::heard).
//
// Idle: once the engine has had nothing to do for a while, the stream is paused on the server
// (corked) and the thread waits, costing nothing; the engine's clock runs on from the wall clock
// meanwhile. A message or media command wakes it: the frames slept through are skipped, the
// server's stale buffer is dropped and the stream resumes, so the first note sounds at once.
class PulseAudioOutput : public AudioOutput, private AudioEngine::IdlePuller {
public:
    // Null when no sound server answers.
    static std::unique_ptr<PulseAudioOutput> open(AudioEngine& engine);
    ~PulseAudioOutput() override;
    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    QString name() const override { return m_name; }
    // The server went away, or the stream failed.
    bool isLost() const override;
    // The server's latest request for more, unless the stream is paused.
    std::optional<qint64> lastAskedNs() const override;
    qint64 underruns() const override { return m_underruns.load(); }

    // How long the engine stays idle before the stream pauses.
    static constexpr int IdlePauseMs = 2000;

private:
    explicit PulseAudioOutput(AudioEngine& engine);
    bool connect();

    static void onStreamState(pa_stream* stream, void* self);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void onUnderflow(pa_stream* stream, void* self);
    static void onFlushed(pa_stream* stream, int success, void* self);
    static void onTiming(pa_stream* stream, int success, void* self);
    static void onWakeEvent(pa_mainloop_api* api, pa_io_event* event, int fd,
                            pa_io_event_flags_t flags, void* self);

    void write(std::size_t bytes);
    // Renders `bytes` of the engine into the stream; false when the stream failed.
    bool render(std::size_t bytes);
    // Asks the server now and then how long the stream's sound takes to be heard, and tells the
    // engine (for a sound input that records what is heard).
    void askTiming();
    void pauseWhenIdle();
    void resume();

    // IdlePuller: any thread.
    void wake() override;
    qint64 framesDue() const override;

    AudioEngine& m_engine;
    QString m_name;
    PulseClient m_client;
    pa_stream* m_stream = nullptr;
    pa_io_event* m_wakeEvent = nullptr;
    int m_wakeFd = -1;

    std::atomic<bool> m_lost{false};
    std::atomic<qint64> m_underruns{0};
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_wakeSignalled{false};
    // Steady-clock nanoseconds: the latest request from the server, and when the engine last
    // became idle (0 while it is busy).
    std::atomic<long long> m_lastRequestNs{0};
    // When the stream last began to play (at the start, or after a pause).
    std::atomic<long long> m_playingSinceNs{0};
    std::atomic<int> m_requestsSincePlaying{0};
    long long m_idleSinceNs = 0;
    // The client library's thread's: a question about the stream's timing on its way, and when
    // the latest was asked.
    bool m_timingAsked = false;
    long long m_timingAskedNs = 0;
    // While paused: the engine frame and steady-clock time at which the stream paused.
    std::atomic<qint64> m_pausedFrame{0};
    std::atomic<long long> m_pausedNs{0};
};

} // namespace orvante
