#pragma once

#include "sound/FloatRing.h"

#include <memory>

namespace orvante {

// The system's default sound input (SDL2 audio capture) feeding a ring of engine-rate stereo.
class SdlAudioInput {
public:
    // Null when no real input device opens.
    static std::unique_ptr<SdlAudioInput> open();
    ~SdlAudioInput();
    SdlAudioInput(const SdlAudioInput&) = delete;
    SdlAudioInput& operator=(const SdlAudioInput&) = delete;

    FloatRing& ring() { return m_ring; }

private:
    SdlAudioInput();
    static void callback(void* self, unsigned char* stream, int bytes);

    FloatRing m_ring;
    unsigned m_device = 0;
};

} // namespace orvante
