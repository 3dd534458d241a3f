#include "sound/input/SdlAudioInput.h"

#include "sound/engine/AudioEngine.h"
#include "sound/server/SdlAudioDevice.h"

namespace orvante {

namespace {
// Four seconds: the recording may wait a second for the input's place to be measured, and after
// the machine stalled the device hands over what it captured meanwhile faster than real time.
constexpr qint64 RingFrames = AudioEngine::SampleRate * 4;
// Small pieces, so that when each piece came says closely when its sound was captured.
constexpr unsigned short DeviceBufferFrames = 256;
} // namespace

SdlAudioInput::SdlAudioInput() : m_stream(RingFrames) {}

bool SdlAudioInput::exists() {
    if (!StartSdlAudio())
        return false;
    const bool found = SdlCaptureDeviceExists();
    StopSdlAudio();
    return found;
}

std::unique_ptr<SdlAudioInput> SdlAudioInput::open() {
    if (!StartSdlAudio())
        return nullptr;
    std::unique_ptr<SdlAudioInput> input(new SdlAudioInput());
    int obtained = DeviceBufferFrames;
    input->m_device = OpenSdlFloatDevice(true, DeviceBufferFrames, &SdlAudioInput::callback,
                                         input.get(), &obtained);
    if (input->m_device == 0)
        return nullptr; // its destructor stops the audio library again
    // The newest frame of a piece waited for nothing; the piece as a whole was the device's
    // buffer before it was handed over.
    input->m_stream.setLatencyFrames(obtained);
    return input;
}

SdlAudioInput::~SdlAudioInput() {
    if (m_device != 0)
        CloseSdlDevice(m_device);
    StopSdlAudio();
}

void SdlAudioInput::callback(void* self, unsigned char* stream, int bytes) {
    auto* input = static_cast<SdlAudioInput*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float) * AudioEngine::Channels);
    input->m_stream.push(reinterpret_cast<const float*>(stream), frames, ClockFit::nowNs());
}

} // namespace orvante
