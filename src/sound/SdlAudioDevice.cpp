#include "sound/SdlAudioDevice.h"

#include "sound/AudioEngine.h"

#include <QFileInfo>
#include <SDL.h>
#include <cstring>

namespace orvante {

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

const char* StartSdlAudio() {
    // The audio library starts its event layer with it, which would otherwise take SIGINT and
    // SIGTERM for itself: the program handles them (a clean shutdown).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!MaySoundDeviceExist() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return driver;
}

void StopSdlAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

unsigned OpenSdlFloatDevice(bool capture, unsigned short bufferFrames,
                            void (*callback)(void*, unsigned char*, int), void* userdata) {
    SDL_AudioSpec want{};
    want.freq = AudioEngine::SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioEngine::Channels;
    want.samples = bufferFrames;
    want.callback = callback;
    want.userdata = userdata;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
    if (device != 0)
        SDL_PauseAudioDevice(device, 0);
    return device;
}

} // namespace orvante
