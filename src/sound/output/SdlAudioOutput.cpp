/*
 * Plays the engine through an SDL device that pulls the sound by callback: open() starts the audio
 * library, names the output and opens the device, after which callback() renders each buffer
 * straight from the engine. The object must outlive the open device, because the callback holds a
 * bare pointer to it. The time of the latest callback passes between threads, so it is atomic.
 */
#include "sound/output/SdlAudioOutput.h"

#include "sound/engine/AudioEngine.h"
#include "sound/server/SdlAudioDevice.h"

#include <SDL.h>
#include <chrono>

namespace orvante {

namespace {
constexpr unsigned short DeviceBufferFrames = 256; // about 6 ms at 44.1 kHz

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(AudioEngine& engine) {
    const char* driver = StartSdlAudio();
    if (!driver)
        return nullptr;
    // The device's own name where the library knows it ("Null Output (pulseaudio)").
    QString deviceName = QStringLiteral("SDL audio");
    char* defaultName = nullptr;
    SDL_AudioSpec defaultSpec{};
    if (SDL_GetDefaultAudioInfo(&defaultName, &defaultSpec, 0) == 0 && defaultName) {
        deviceName = QString::fromUtf8(defaultName);
        SDL_free(defaultName);
    }
    // Made before the device opens, since the callback needs its address. Device 0 means none, so
    // the destructor then skips closing.
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(
        engine, 0, QStringLiteral("%1 (%2)").arg(deviceName, QLatin1String(driver))));
    // Stored before opening, because callbacks may begin before that call returns.
    output->m_lastCallbackNs.store(nowNs());
    output->m_device =
        OpenSdlFloatDevice(false, DeviceBufferFrames, &SdlAudioOutput::callback, output.get());
    if (output->m_device == 0)
        return nullptr; // its destructor stops the audio library again
    return output;
}

SdlAudioOutput::SdlAudioOutput(AudioEngine& engine, unsigned device, QString name)
    : m_engine(engine), m_device(device), m_name(std::move(name)) {}

SdlAudioOutput::~SdlAudioOutput() {
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    StopSdlAudio();
}

bool SdlAudioOutput::isLost() const {
    return SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
}

std::optional<qint64> SdlAudioOutput::lastAskedNs() const {
    // The device runs for as long as it is open: it asks every few milliseconds.
    return m_lastCallbackNs.load(std::memory_order_relaxed);
}

void SdlAudioOutput::callback(void* self, unsigned char* stream, int bytes) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    output->m_lastCallbackNs.store(nowNs(), std::memory_order_relaxed);
    // A frame holds one float per channel: in stereo that is 8 bytes, so 2048 bytes make 256
    // frames.
    const int frames = bytes / static_cast<int>(sizeof(float) * AudioEngine::Channels);
    output->m_engine.render(reinterpret_cast<float*>(stream), frames);
}

} // namespace orvante
