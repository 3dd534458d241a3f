/*
 * Measures level, pitch, onset, silence and the position of known noise in sample buffers, and
 * generates the test signals for it. ChannelOf() turns interleaved stereo into the mono signal
 * that the measuring functions take. FindOnset() and FindSilence() both judge windows by Rms().
 * The functions share no state, and positions are sample indices from the start of the buffer, not
 * from `begin` or `from`.
 */
#include "support/SignalAnalysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace orvante::test {

std::vector<float> ChannelOf(const std::vector<float>& stereo, int channel) {
    std::vector<float> mono(stereo.size() / 2);
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = channel < 0 ? 0.5f * (stereo[2 * i] + stereo[2 * i + 1])
                              : stereo[2 * i + static_cast<std::size_t>(channel)];
    return mono;
}

double Rms(const std::vector<float>& mono, std::size_t begin, std::size_t end) {
    // The default end, SIZE_MAX, becomes the signal's length here. An empty range then yields 0
    // rather than a division by zero.
    end = std::min(end, mono.size());
    if (begin >= end)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += double{mono[i]} * mono[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

double Peak(const std::vector<float>& mono, std::size_t begin, std::size_t end) {
    end = std::min(end, mono.size());
    double peak = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        peak = std::max(peak, std::abs(double{mono[i]}));
    return peak;
}

std::optional<double> EstimatePitch(const std::vector<float>& mono, double sampleRate,
                                    std::size_t begin, std::size_t length, double minHz,
                                    double maxHz) {
    if (begin + length > mono.size())
        return std::nullopt;
    const float* x = mono.data() + begin;
    const auto minLag = static_cast<std::size_t>(sampleRate / maxHz);
    // Lags stop at half the length, so at least half of the samples have a partner at each lag. At
    // 48 kHz with 50 to 2000 Hz the search runs from lag 24 to 961, given 1922 samples or more.
    const auto maxLag = std::min(static_cast<std::size_t>(sampleRate / minHz) + 1, length / 2);
    if (minLag < 1 || maxLag <= minLag + 2)
        return std::nullopt;
    // Normalised square difference (McLeod): 2 r(t) / (m(t)), in [-1, 1].
    std::vector<double> nsdf(maxLag + 1, 0.0);
    // One lag below minLag is computed too, because the peak test and the interpolation look at
    // both neighbours. That is why minLag must be at least 1.
    for (std::size_t lag = minLag - 1; lag <= maxLag; ++lag) {
        double r = 0.0;
        double m = 0.0;
        for (std::size_t i = 0; i + lag < length; ++i) {
            r += double{x[i]} * x[i + lag];
            m += double{x[i]} * x[i] + double{x[i + lag]} * x[i + lag];
        }
        nsdf[lag] = m > 0.0 ? 2.0 * r / m : 0.0;
    }
    double best = 0.0;
    for (std::size_t lag = minLag; lag < maxLag; ++lag)
        best = std::max(best, nsdf[lag]);
    // Below 0.5 no lag resembles the signal enough to be called a period.
    if (best < 0.5)
        return std::nullopt;
    for (std::size_t lag = minLag; lag < maxLag; ++lag) {
        // The first peak close to the best wins, not the best itself: multiples of the period
        // score about as high, and picking one would report a half or a third of the pitch.
        if (nsdf[lag] >= 0.9 * best && nsdf[lag] >= nsdf[lag - 1] && nsdf[lag] >= nsdf[lag + 1]) {
            const double a = nsdf[lag - 1];
            const double b = nsdf[lag];
            const double c = nsdf[lag + 1];
            const double denominator = a - 2.0 * b + c;
            // Fits a parabola through the three points to place the peak between lags. With a =
            // 0.8, b = 1.0, c = 0.9 the shift is 0.5 * -0.1 / -0.3, about 0.17, so lag 100 at 48
            // kHz gives 479.2 Hz, not 480.
            const double shift = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
            return sampleRate / (static_cast<double>(lag) + shift);
        }
    }
    return std::nullopt;
}

double ZeroCrossingFrequency(const std::vector<float>& mono, double sampleRate, std::size_t begin,
                             std::size_t end) {
    end = std::min(end, mono.size());
    std::optional<double> first;
    double last = 0.0;
    int crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (mono[i - 1] < 0.0f && mono[i] >= 0.0f) {
            // Linear interpolation of the crossing point.
            const double t = static_cast<double>(i - 1) +
                             double{-mono[i - 1]} / (double{mono[i]} - double{mono[i - 1]});
            if (!first)
                first = t;
            else
                ++crossings;
            last = t;
        }
    }
    if (!first || crossings == 0)
        return 0.0;
    // The first crossing only starts the measurement, so `crossings` counts whole periods:
    // crossings at 10, 110 and 210 are 2 periods in 200 samples, 480 Hz at 48 kHz.
    return crossings * sampleRate / (last - *first);
}

std::optional<std::size_t> FindOnset(const std::vector<float>& mono, double threshold,
                                     std::size_t from, std::size_t window) {
    // The window moves by one sample, so the result can lie up to window - 1 samples before the
    // first loud one.
    for (std::size_t i = from; i + window <= mono.size(); ++i)
        if (Rms(mono, i, i + window) > threshold)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> FindSilence(const std::vector<float>& mono, double threshold,
                                       std::size_t from, std::size_t window) {
    std::optional<std::size_t> quietSince;
    // Moves by whole windows, so the result is `from` plus a multiple of `window`, and a shorter
    // remainder at the end is not judged. Loud, quiet, loud, quiet with windows of 32 gives 96.
    for (std::size_t i = from; i + window <= mono.size(); i += window) {
        if (Rms(mono, i, i + window) > threshold)
            quietSince.reset();
        else if (!quietSince)
            quietSince = i;
    }
    return quietSince;
}

std::vector<float> Sine(double hz, double sampleRate, std::size_t frames, int channels,
                        double amplitude) {
    std::vector<float> out(frames * static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < frames; ++f) {
        // The phase comes from the frame number, not from a running sum, so rounding errors do not
        // build up over a long tone.
        const auto value =
            static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz *
                                                    static_cast<double>(f) / sampleRate));
        for (int c = 0; c < channels; ++c)
            out[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = value;
    }
    return out;
}

std::vector<float> NoiseBurst(std::size_t frames) {
    std::mt19937 random(15);
    std::uniform_real_distribution<float> level(-0.3f, 0.3f);
    std::vector<float> mono(frames);
    for (float& sample : mono) {
        sample = level(random);
    }
    return mono;
}

Copies FindCopies(const std::vector<float>& take, const std::vector<float>& burst) {
    double energy = 0;
    for (float sample : burst) {
        energy += double{sample} * sample;
    }
    // A take no longer than the burst leaves no lags, and all the fields stay 0.
    std::vector<double> correlation(take.size() > burst.size() ? take.size() - burst.size() : 0);
    for (std::size_t lag = 0; lag < correlation.size(); ++lag) {
        double sum = 0;
        for (std::size_t i = 0; i < burst.size(); ++i) {
            sum += double{take[lag + i]} * burst[i];
        }
        // Dividing by the burst's own energy makes the height the copy's gain: a copy at half
        // amplitude gives about 0.5.
        correlation[lag] = energy > 0 ? sum / energy : 0.0;
    }
    Copies copies;
    for (std::size_t lag = 0; lag < correlation.size(); ++lag) {
        if (correlation[lag] > copies.firstHeight) {
            copies.firstHeight = correlation[lag];
            copies.first = static_cast<long>(lag);
        }
    }
    // Only the winning lag itself is left out, not its neighbours, so that a copy one frame away
    // can still come second.
    for (std::size_t lag = 0; lag < correlation.size(); ++lag) {
        if (static_cast<long>(lag) != copies.first && correlation[lag] > copies.secondHeight) {
            copies.secondHeight = correlation[lag];
            copies.second = static_cast<long>(lag);
        }
    }
    return copies;
}

} // namespace orvante::test
