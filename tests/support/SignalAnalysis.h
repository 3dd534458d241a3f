#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace orvante::test {

// Tools for checking rendered sound by its samples.

// One channel (0 left, 1 right) of interleaved stereo, or their average (channel -1).
std::vector<float> ChannelOf(const std::vector<float>& stereo, int channel = -1);
// Root mean square of samples [begin, end) (clamped to the signal).
double Rms(const std::vector<float>& mono, std::size_t begin = 0, std::size_t end = SIZE_MAX);
double Peak(const std::vector<float>& mono, std::size_t begin = 0, std::size_t end = SIZE_MAX);
// Fundamental frequency of samples [begin, begin + length) by normalised autocorrelation,
// searched between minHz and maxHz; nullopt when there is no clear period.
std::optional<double> EstimatePitch(const std::vector<float>& mono, double sampleRate,
                                    std::size_t begin, std::size_t length, double minHz = 50.0,
                                    double maxHz = 2000.0);
// Frequency by counting rising zero crossings (for clean tones).
double ZeroCrossingFrequency(const std::vector<float>& mono, double sampleRate,
                             std::size_t begin = 0, std::size_t end = SIZE_MAX);
// First sample at or after `from` where the RMS of a window starting there exceeds threshold.
std::optional<std::size_t> FindOnset(const std::vector<float>& mono, double threshold,
                                     std::size_t from = 0, std::size_t window = 32);
// First sample at or after `from` from which every window's RMS stays at or below threshold.
std::optional<std::size_t> FindSilence(const std::vector<float>& mono, double threshold,
                                       std::size_t from = 0, std::size_t window = 32);

// A burst of white noise (mono, the same every time): its copies in a take stand out sharply in
// a cross-correlation.
std::vector<float> NoiseBurst(std::size_t frames);

// Where copies of `burst` (white noise) lie in `take` (both mono), as found by cross-correlation:
// the strongest, and the next strongest at any other lag; each with its height, 1 for one whole
// copy. A copy of white noise stands out at its own lag only: two copies a frame apart are two
// peaks side by side, and two on the same frame one peak of twice the height.
struct Copies {
    long first = 0;
    double firstHeight = 0;
    long second = 0;
    double secondHeight = 0;

    // Frames between two copies, 0 when they lie on each other.
    long apart() const { return secondHeight > 0.5 ? std::labs(second - first) : 0; }
    // How many whole copies the peaks make up (about 1 for one copy, 2 for two).
    double heights() const { return firstHeight + (apart() != 0 ? secondHeight : 0.0); }
};
Copies FindCopies(const std::vector<float>& take, const std::vector<float>& burst);

// A generated sine (for fixtures): frames of interleaved audio with `channels` channels.
std::vector<float> Sine(double hz, double sampleRate, std::size_t frames, int channels = 2,
                        double amplitude = 0.5);

} // namespace orvante::test
