/*
 * Converts between milliseconds and engine frames in whole numbers, dropping any fraction toward
 * zero.
 */
#include "sound/devices/MediaDevice.h"

#include "sound/engine/AudioEngine.h"

namespace orvante {

qint64 MsToFrames(qint64 ms) {
    return ms * AudioEngine::SampleRate / 1000;
}

qint64 FramesToMs(qint64 frames) {
    return frames * 1000 / AudioEngine::SampleRate;
}

} // namespace orvante
