#pragma once

#include <cstddef>
#include <vector>

struct soxr;

namespace orvante {

// Converts interleaved audio of `channels` channels from one rate to another (high quality).
// Returns the input unchanged when the rates agree; an empty result when conversion fails.
std::vector<float> Resample(const std::vector<float>& input, int channels, double fromRate,
                            double toRate);

// The same conversion a block at a time, for audio that arrives while it is converted: the
// output of all blocks followed by finish() matches Resample() of the whole within the
// resampler's tolerance. Passes blocks through unchanged when the rates agree.
class BlockResampler {
public:
    BlockResampler(int channels, double fromRate, double toRate);
    ~BlockResampler();
    BlockResampler(const BlockResampler&) = delete;
    BlockResampler& operator=(const BlockResampler&) = delete;

    // False when the resampler could not be made.
    bool ok() const { return m_passThrough || m_soxr != nullptr; }

    // Converts `frames` frames and appends what comes out to `output`; false on failure.
    bool process(const float* input, std::size_t frames, std::vector<float>& output);
    // The tail the resampler still holds, appended to `output`.
    bool finish(std::vector<float>& output);

private:
    bool drain(const float* input, std::size_t frames, std::vector<float>& output);

    int m_channels;
    double m_ratio;
    bool m_passThrough;
    soxr* m_soxr = nullptr;
};

} // namespace orvante
