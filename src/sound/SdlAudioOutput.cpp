/*
 * Lets SDL pull sound from the engine: each callback on SDL's audio thread renders straight into
 * the device's buffer. open() starts the library and then the device, and the destructor undoes
 * both in reverse.
 */
#include "sound/SdlAudioOutput.h"

#include "sound/AudioEngine.h"
#include "sound/SdlAudioDevice.h"

#include <SDL.h>

namespace orvante {

namespace {
constexpr unsigned short DeviceBufferFrames = 256; // about 6 ms at 44.1 kHz
}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(AudioEngine& engine) {
    const char* driver = StartSdlAudio();
    if (!driver)
        return nullptr;
    // Starts with device 0, meaning none, because the callback needs the object's address before a
    // device can exist.
    std::unique_ptr<SdlAudioOutput> output(
        new SdlAudioOutput(engine, 0, QStringLiteral("SDL audio (%1)").arg(QLatin1String(driver))));
    output->m_device =
        OpenSdlFloatDevice(false, DeviceBufferFrames, &SdlAudioOutput::callback, output.get());
    if (output->m_device == 0)
        return nullptr; // its destructor stops the audio library again
    return output;
}

SdlAudioOutput::SdlAudioOutput(AudioEngine& engine, unsigned device, QString name)
    : m_engine(engine), m_device(device), m_name(std::move(name)) {}

SdlAudioOutput::~SdlAudioOutput() {
    // No callback runs once the device is closed, so the engine is no longer used through this
    // object.
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    StopSdlAudio();
}

void SdlAudioOutput::callback(void* self, unsigned char* stream, int bytes) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    // SDL gives the size in bytes; a frame is one float for each channel.
    const int frames = bytes / static_cast<int>(sizeof(float) * AudioEngine::Channels);
    output->m_engine.render(reinterpret_cast<float*>(stream), frames);
}

} // namespace orvante
