#pragma once

#include <QtGlobal>

namespace orvante {

// Something the engine mixes: adds its sound for frames [startFrame, startFrame + frames) into
// an interleaved stereo buffer. Called on the audio thread: no locks, no allocation.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual void mixInto(float* stereo, int frames, qint64 startFrame) = 0;
    // Audio thread: true when it adds nothing until something wakes the engine.
    virtual bool isIdle() const { return false; }
};

// Sees the finished output mix (capture). Called on the audio thread.
class AudioTap {
public:
    virtual ~AudioTap() = default;
    virtual void tap(const float* stereo, int frames, qint64 startFrame) = 0;
    // Audio thread: true when it needs no frames until something wakes the engine.
    virtual bool isIdle() const { return false; }
};

} // namespace orvante
