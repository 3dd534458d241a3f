#include "sound/SdlAudioInput.h"

#include "sound/AudioEngine.h"
#include "sound/SdlAudioOutput.h"

#include <SDL.h>
#include <cstring>

namespace orvante {

namespace {
constexpr qint64 RingFrames = AudioEngine::SampleRate; // one second
constexpr Uint16 DeviceBufferFrames = 512;
} // namespace

SdlAudioInput::SdlAudioInput() : m_ring(RingFrames) {}

std::unique_ptr<SdlAudioInput> SdlAudioInput::open() {
    if (!MaySoundDeviceExist() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    std::unique_ptr<SdlAudioInput> input(new SdlAudioInput());
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0)
        return nullptr; // the destructor quits the subsystem again
    SDL_AudioSpec want{};
    want.freq = AudioEngine::SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioEngine::Channels;
    want.samples = DeviceBufferFrames;
    want.callback = &SdlAudioInput::callback;
    want.userdata = input.get();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (device == 0)
        return nullptr;
    input->m_device = device;
    SDL_PauseAudioDevice(device, 0);
    return input;
}

SdlAudioInput::~SdlAudioInput() {
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioInput::callback(void* self, unsigned char* stream, int bytes) {
    auto* input = static_cast<SdlAudioInput*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float) * AudioEngine::Channels);
    input->m_ring.write(reinterpret_cast<const float*>(stream), frames); // overflow is dropped
}

} // namespace orvante
