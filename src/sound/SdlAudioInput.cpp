/*
 * Captures from the default input into a one-second ring: SDL calls callback() on its own thread,
 * and the ring's reader takes the sound from there.
 */
#include "sound/SdlAudioInput.h"

#include "sound/AudioEngine.h"
#include "sound/SdlAudioDevice.h"

#include <SDL.h>

namespace orvante {

namespace {
constexpr qint64 RingFrames = AudioEngine::SampleRate; // one second
constexpr unsigned short DeviceBufferFrames = 512;
} // namespace

SdlAudioInput::SdlAudioInput() : m_ring(RingFrames) {}

std::unique_ptr<SdlAudioInput> SdlAudioInput::open() {
    if (!StartSdlAudio())
        return nullptr;
    // Built before the device opens, since callbacks may start at once and need the ring. From
    // here on the destructor balances StartSdlAudio().
    std::unique_ptr<SdlAudioInput> input(new SdlAudioInput());
    input->m_device =
        OpenSdlFloatDevice(true, DeviceBufferFrames, &SdlAudioInput::callback, input.get());
    if (input->m_device == 0)
        return nullptr; // its destructor stops the audio library again
    return input;
}

SdlAudioInput::~SdlAudioInput() {
    // Closing comes first: it ends the callbacks before the ring goes away.
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    StopSdlAudio();
}

void SdlAudioInput::callback(void* self, unsigned char* stream, int bytes) {
    auto* input = static_cast<SdlAudioInput*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float) * AudioEngine::Channels);
    input->m_ring.write(reinterpret_cast<const float*>(stream), frames); // overflow is dropped
}

} // namespace orvante
