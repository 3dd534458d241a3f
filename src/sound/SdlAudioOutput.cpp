#include "sound/SdlAudioOutput.h"

#include "sound/AudioEngine.h"

#include <QFileInfo>
#include <SDL.h>
#include <cstring>

namespace orvante {

namespace {
constexpr Uint16 DeviceBufferFrames = 256; // about 6 ms at 44.1 kHz
}

bool MaySoundDeviceExist() {
    // Without a sound server or sound card the audio library's probing only prints
    // complaints; an explicitly chosen driver is always tried.
    if (!qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER") ||
        QFileInfo::exists(QStringLiteral("/dev/snd")))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !qEnvironmentVariableIsEmpty("PULSE_SERVER") ||
           (!runtime.isEmpty() && (QFileInfo::exists(runtime + QStringLiteral("/pulse/native")) ||
                                   QFileInfo::exists(runtime + QStringLiteral("/pipewire-0"))));
}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(AudioEngine& engine) {
    if (!MaySoundDeviceExist() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> output(
        new SdlAudioOutput(engine, 0, QStringLiteral("SDL audio (%1)").arg(QLatin1String(driver))));
    SDL_AudioSpec want{};
    want.freq = AudioEngine::SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioEngine::Channels;
    want.samples = DeviceBufferFrames;
    want.callback = &SdlAudioOutput::callback;
    want.userdata = output.get();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        output.reset(); // its destructor quits the subsystem
        return nullptr;
    }
    output->m_device = device;
    SDL_PauseAudioDevice(device, 0);
    return output;
}

SdlAudioOutput::SdlAudioOutput(AudioEngine& engine, unsigned device, QString name)
    : m_engine(engine), m_device(device), m_name(std::move(name)) {}

SdlAudioOutput::~SdlAudioOutput() {
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::callback(void* self, unsigned char* stream, int bytes) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float) * AudioEngine::Channels);
    output->m_engine.render(reinterpret_cast<float*>(stream), frames);
}

} // namespace orvante
