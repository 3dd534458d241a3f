#include "sound/server/SdlAudioDevice.h"

#include "sound/engine/AudioEngine.h"

#include <QFileInfo>
#include <SDL.h>
#include <cstring>
#include <mutex>

namespace orvante {

namespace {
// Starting, stopping, opening and closing in the audio library are not safe from two threads at
// once: the output's guard and the sound input each open devices on a thread of their own.
std::recursive_mutex& sdlMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}
} // namespace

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
    const std::lock_guard lock(sdlMutex());
    // The audio library starts its event layer with it, which would otherwise take SIGINT and
    // SIGTERM for itself: the program handles them (a clean shutdown).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!MaySoundDeviceExist() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return driver;
}

void StopSdlAudio() {
    const std::lock_guard lock(sdlMutex());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

unsigned OpenSdlFloatDevice(bool capture, unsigned short bufferFrames,
                            void (*callback)(void*, unsigned char*, int), void* userdata,
                            int* obtainedFrames) {
    const std::lock_guard lock(sdlMutex());
    SDL_AudioSpec want{};
    want.freq = AudioEngine::SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioEngine::Channels;
    want.samples = bufferFrames;
    want.callback = callback;
    want.userdata = userdata;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
    if (device != 0) {
        if (obtainedFrames)
            *obtainedFrames = have.samples;
        SDL_PauseAudioDevice(device, 0);
    }
    return device;
}

void CloseSdlDevice(unsigned device) {
    const std::lock_guard lock(sdlMutex());
    SDL_CloseAudioDevice(device);
}

bool SdlCaptureDeviceExists() {
    const std::lock_guard lock(sdlMutex());
    char* name = nullptr;
    SDL_AudioSpec format{};
    if (SDL_GetDefaultAudioInfo(&name, &format, 1) == 0) {
        SDL_free(name);
        return true;
    }
    // Without a way to ask for the default (the library's back end cannot say), any listed one.
    return SDL_GetNumAudioDevices(1) > 0;
}

} // namespace orvante
