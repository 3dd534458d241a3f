#pragma once

#include <vector>

namespace orvante {

// Converts interleaved audio of `channels` channels from one rate to another (high quality).
// Returns the input unchanged when the rates agree; an empty result when conversion fails.
std::vector<float> Resample(const std::vector<float>& input, int channels, double fromRate,
                            double toRate);

} // namespace orvante
