#pragma once

#include "media/MediaControl.h"

#include <QString>
#include <vector>

namespace orvante {

struct WaveFormat {
    int samplesPerSecond = 11025;
    int channels = 2;
    int bitsPerSample = 16;
    bool operator==(const WaveFormat&) const = default;
};

// Writes engine-rate stereo as a PCM WAV file in the given format: resampled, mixed down to
// mono when asked, clipped, 8-bit as unsigned. The file appears complete or not at all (it is
// written beside the target and renamed); a failure leaves an existing file untouched.
MciResult WriteWaveFile(const QString& fileName, const std::vector<float>& stereo,
                        const WaveFormat& format);

} // namespace orvante
