/*
 * Converts a whole buffer in one call to the soxr library, so no filter state carries over between
 * calls.
 */
#include "sound/Resample.h"

#include <cmath>
#include <soxr.h>

namespace orvante {

std::vector<float> Resample(const std::vector<float>& input, int channels, double fromRate,
                            double toRate) {
    if (fromRate == toRate || input.empty() || channels <= 0)
        return input;
    const std::size_t inFrames = input.size() / static_cast<std::size_t>(channels);
    // Rounded up so the last partial frame has room: 100 frames from 44100 to 48000 Hz need 108.8,
    // so 109.
    const auto outFrames =
        static_cast<std::size_t>(std::ceil(static_cast<double>(inFrames) * toRate / fromRate));
    std::vector<float> output(outFrames * static_cast<std::size_t>(channels));
    std::size_t produced = 0;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_error_t error =
        soxr_oneshot(fromRate, toRate, static_cast<unsigned>(channels), input.data(), inFrames,
                     nullptr, output.data(), outFrames, &produced, &io, &quality, nullptr);
    if (error)
        return {};
    // soxr may produce fewer frames than there is room for; the unused tail is cut off.
    output.resize(produced * static_cast<std::size_t>(channels));
    return output;
}

} // namespace orvante
