#pragma once

#include "sound/engine/AudioSource.h"
#include "sound/engine/TimedFrame.h"

#include <QtGlobal>
#include <atomic>
#include <vector>

namespace orvante {

// The pull mixer: 44,100 Hz stereo float. An output (or, offline, the caller) pulls render();
// sources add into the mix in the order they were added, then taps see the result.
class AudioEngine {
public:
    // An output that stops pulling while the engine is idle (the null clock). wake() asks it to
    // pull again at once; framesDue() is the engine frame it would have rendered up to by now.
    class IdlePuller {
    public:
        virtual ~IdlePuller() = default;
        virtual void wake() = 0;
        virtual qint64 framesDue() const = 0;
    };

    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;
    static constexpr int MaxBlock = 8192;

    AudioEngine();

    // Sources and taps are fixed before the first render.
    void addSource(AudioSource* source);
    void addTap(AudioTap* tap);

    // Renders frames of interleaved stereo into out (overwrites it).
    void render(float* out, int frames);
    // Offline convenience: renders and returns frames of interleaved stereo.
    std::vector<float> renderFrames(int frames);

    // Frames rendered so far, which is the engine frame the next render starts at.
    qint64 renderedFrames() const { return m_renderedFrames.load(std::memory_order_acquire); }

    // The engine frame that stands for now: the frames rendered, or, while an idle puller
    // sleeps, where its clock stands (the frames it renders when it wakes).
    qint64 clockFrame() const;

    // Audio thread, between renders: true when no source or tap has anything to do, so that
    // rendering can pause until wake().
    bool isIdle() const;
    // Any thread that gives a source something to do: wakes an idle puller.
    void wake() const;
    // The puller's thread, after a pause in which every source and tap was idle: moves the frame
    // counter on to `frame` without rendering the frames slept through (all silence). Each
    // source takes a jump in the frames it is given in its stride.
    void skipIdleFrames(qint64 frame);
    // Set by an idle puller before its first render and cleared after its last.
    void setIdlePuller(IdlePuller* puller) { m_idlePuller.store(puller); }

    // When the engine's sound is heard, where the output's device measures it: engine frame
    // `frame` is heard at steady-clock `atNs` (the output's thread publishes it now and then while
    // it plays). Nullopt where no output has measured it.
    void publishHeard(const TimedFrame::Value& heard) { m_heard.publish(heard); }
    std::optional<TimedFrame::Value> heard() const { return m_heard.read(); }

    // Returns once no render that began before the call is still running. Used to retire data
    // that the audio thread may be reading.
    void waitForRenderPass() const;

private:
    std::vector<AudioSource*> m_sources;
    std::vector<AudioTap*> m_taps;
    std::atomic<qint64> m_renderedFrames{0};
    std::atomic<IdlePuller*> m_idlePuller{nullptr};
    TimedFrame m_heard;
    // Odd while a render runs.
    std::atomic<quint64> m_renderSequence{0};
};

} // namespace orvante
