#pragma once

#include "sound/engine/AudioOutput.h"

#include <atomic>
#include <memory>

namespace orvante {

class AudioEngine;

// Plays the engine through the system's default sound device (SDL2 audio).
class SdlAudioOutput : public AudioOutput {
public:
    // Null when no real sound device opens (SDL's dummy driver does not count).
    static std::unique_ptr<SdlAudioOutput> open(AudioEngine& engine);
    ~SdlAudioOutput() override;

    QString name() const override { return m_name; }
    // The audio library reports the device gone, or its callbacks stopped coming.
    bool isLost() const override;

private:
    SdlAudioOutput(AudioEngine& engine, unsigned device, QString name);
    static void callback(void* self, unsigned char* stream, int bytes);

    AudioEngine& m_engine;
    unsigned m_device;
    QString m_name;
    // Steady-clock time of the latest callback, in nanoseconds (0 before the first).
    std::atomic<long long> m_lastCallbackNs{0};
};

} // namespace orvante
