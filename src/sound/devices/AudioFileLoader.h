#pragma once

#include "media/MediaControl.h"

#include <QString>
#include <vector>

namespace orvante {

struct LoadedAudio {
    MciResult result = MciError::Ok;
    std::vector<float> stereo; // interleaved, at the engine's rate
};

// Reads a whole sound file (any kind libsndfile reads) as engine-rate stereo. A missing file
// gives FileNotFound; a damaged, truncated or empty-of-format file gives BadFile.
LoadedAudio LoadAudioFile(const QString& fileName);

} // namespace orvante
