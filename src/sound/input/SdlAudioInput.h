#pragma once

#include "sound/input/InputDevice.h"

#include <memory>

namespace orvante {

// The system's default sound input (SDL2 audio capture) feeding a stream of engine-rate stereo,
// each piece stamped with when it came.
class SdlAudioInput : public InputDevice {
public:
    // Null when no real input device opens. Can block for a moment: not on the window's or the
    // audio thread.
    static std::unique_ptr<SdlAudioInput> open();
    // Whether a default input exists (as slow as open()).
    static bool exists();
    ~SdlAudioInput() override;

    InputStream& stream() override { return m_stream; }

private:
    SdlAudioInput();
    static void callback(void* self, unsigned char* stream, int bytes);

    InputStream m_stream;
    unsigned m_device = 0;
};

} // namespace orvante
