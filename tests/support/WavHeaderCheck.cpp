/*
 * Compares a parsed WAV header with a recording format through non-fatal expectations.
 */
#include "support/WavHeaderCheck.h"

#include "recording/RecordingFormat.h"

#include <gtest/gtest.h>

namespace orvante::test {

void ExpectWavHeaderOf(const WavFile& wav, const RecordingFormat& format) {
    EXPECT_EQ(wav.formatTag, 1);
    EXPECT_EQ(wav.channels, format.channels);
    EXPECT_EQ(wav.samplesPerSecond, format.samplesPerSecond);
    EXPECT_EQ(wav.bitsPerSample, format.bitsPerSample);
    EXPECT_EQ(wav.blockAlign, format.blockAlignment());
    EXPECT_EQ(wav.bytesPerSecond, format.bytesPerSecond());
    // frames() rounds down, so stray bytes fail: 10 bytes of 16-bit stereo make 2 frames, or 8
    // bytes.
    EXPECT_EQ(wav.dataSize, wav.frames() * static_cast<std::size_t>(format.blockAlignment()));
}

} // namespace orvante::test
