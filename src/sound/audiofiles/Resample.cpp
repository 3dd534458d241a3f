/*
 * Converts sample rates through soxr, either a whole buffer in one call or a block at a time with
 * the filter's state kept between calls. Both ways use interleaved 32-bit floats and the same
 * quality setting. In the block form the caller passes each block to process() and ends with one
 * finish(); both run through drain(), which appends to the caller's vector. When the rates agree
 * no soxr object is made.
 */
#include "sound/audiofiles/Resample.h"

#include <cmath>
#include <soxr.h>

namespace orvante {

namespace {
soxr_quality_spec_t Quality() {
    return soxr_quality_spec(SOXR_HQ, 0);
}
} // namespace

std::vector<float> Resample(const std::vector<float>& input, int channels, double fromRate,
                            double toRate) {
    if (fromRate == toRate || input.empty() || channels <= 0)
        return input;
    const std::size_t inFrames = input.size() / static_cast<std::size_t>(channels);
    // Rounded up so that a last partial frame has room: 3 frames from 44100 to 48000 Hz come to
    // 3.27, so 4 are reserved.
    const auto outFrames =
        static_cast<std::size_t>(std::ceil(static_cast<double>(inFrames) * toRate / fromRate));
    std::vector<float> output(outFrames * static_cast<std::size_t>(channels));
    std::size_t produced = 0;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = Quality();
    const soxr_error_t error =
        soxr_oneshot(fromRate, toRate, static_cast<unsigned>(channels), input.data(), inFrames,
                     nullptr, output.data(), outFrames, &produced, &io, &quality, nullptr);
    if (error)
        return {};
    output.resize(produced * static_cast<std::size_t>(channels));
    return output;
}

BlockResampler::BlockResampler(int channels, double fromRate, double toRate)
    : m_channels(channels), m_ratio(toRate / fromRate), m_passThrough(fromRate == toRate) {
    // With no channels and differing rates m_soxr stays null, so ok(), process() and finish() all
    // return false.
    if (m_passThrough || channels <= 0)
        return;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = Quality();
    soxr_error_t error = nullptr;
    m_soxr = soxr_create(fromRate, toRate, static_cast<unsigned>(channels), &error, &io, &quality,
                         nullptr);
    if (error) {
        soxr_delete(m_soxr);
        m_soxr = nullptr;
    }
}

BlockResampler::~BlockResampler() {
    soxr_delete(m_soxr);
}

bool BlockResampler::process(const float* input, std::size_t frames, std::vector<float>& output) {
    if (m_passThrough) {
        output.insert(output.end(), input, input + frames * static_cast<std::size_t>(m_channels));
        return true;
    }
    // An empty block must not reach drain(): its pointer may be null, which soxr would take as the
    // end of the sound.
    return m_soxr && (frames == 0 || drain(input, frames, output));
}

bool BlockResampler::finish(std::vector<float>& output) {
    if (m_passThrough)
        return true;
    return m_soxr && drain(nullptr, 0, output);
}

bool BlockResampler::drain(const float* input, std::size_t frames, std::vector<float>& output) {
    // A null input tells the resampler that no more comes: it gives out what it holds.
    const auto channels = static_cast<std::size_t>(m_channels);
    std::size_t consumed = 0;
    while (true) {
        // The extra 256 frames leave room for sound held back from earlier blocks, and for the
        // flush, where the first term is 0. 1000 frames at a ratio of 2 get 2256.
        const std::size_t room =
            static_cast<std::size_t>(std::ceil(static_cast<double>(frames - consumed) * m_ratio)) +
            256;
        const std::size_t at = output.size();
        output.resize(at + room * channels);
        std::size_t used = 0;
        std::size_t produced = 0;
        const soxr_error_t error =
            soxr_process(m_soxr, input ? input + consumed * channels : nullptr, frames - consumed,
                         &used, output.data() + at, room, &produced);
        output.resize(at + produced * channels);
        if (error)
            return false;
        consumed += used;
        // A completely filled buffer may mean that more is waiting, so the loop ends only when
        // soxr leaves room unused and has taken all input. In a flush the input condition holds
        // from the start.
        if (produced < room && consumed == frames)
            return true;
    }
}

} // namespace orvante
