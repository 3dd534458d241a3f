#pragma once

#include "support/WavFile.h"

namespace orvante {
struct RecordingFormat;
} // namespace orvante

namespace orvante::test {

// Expects the header of a recorded file to describe the recording format: PCM, its channels,
// rate, sample size and the byte counts that follow from them, with the data filling whole frames.
void ExpectWavHeaderOf(const WavFile& wav, const RecordingFormat& format);

} // namespace orvante::test
