#pragma once

#include "sound/AudioOutput.h"

#include <memory>

namespace orvante {

class AudioEngine;

// Plays the engine through the system's default sound device (SDL2 audio).
class SdlAudioOutput : public AudioOutput {
public:
    // Null when no real sound device opens (SDL's dummy and disk drivers do not count).
    static std::unique_ptr<SdlAudioOutput> open(AudioEngine& engine);
    ~SdlAudioOutput() override;

    QString name() const override { return m_name; }

private:
    SdlAudioOutput(AudioEngine& engine, unsigned device, QString name);
    static void callback(void* self, unsigned char* stream, int bytes);

    AudioEngine& m_engine;
    unsigned m_device;
    QString m_name;
};

} // namespace orvante
