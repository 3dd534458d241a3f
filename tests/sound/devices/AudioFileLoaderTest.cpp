#include "sound/devices/AudioFileLoader.h"

#include "sound/engine/AudioEngine.h"
#include "support/SignalAnalysis.h"
#include "support/WavFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace orvante {
namespace {

using namespace orvante::test;

// A 32-bit float mono WAV, written here because the shared writer is PCM only.
QByteArray FloatWav(int rate, const std::vector<float>& samples) {
    QByteArray data;
    for (float s : samples) {
        char bytes[4];
        qToLittleEndian(std::bit_cast<quint32>(s), bytes);
        data.append(bytes, 4);
    }
    QByteArray out("RIFF");
    auto put = [&out](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(static_cast<quint32>(36 + data.size()), 4);
    out.append("WAVEfmt ");
    put(16, 4);
    put(3, 2); // IEEE float
    put(1, 2);
    put(static_cast<quint32>(rate), 4);
    put(static_cast<quint32>(rate * 4), 4);
    put(4, 2);
    put(32, 2);
    out.append("data");
    put(static_cast<quint32>(data.size()), 4);
    return out + data;
}

class AudioFileLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }
    QTemporaryDir dir;
};

// Rates from 1 kHz to 768 kHz load, and at most an hour of sound counted at the engine's rate:
// a small file at a very low rate would grow by the rate ratio when converted, and converting a
// rate of a few hertz takes minutes.
TEST_F(AudioFileLoaderTest, RatesOutsideTheUsualRangeAndSoundsOverAnHourAreRefused) {
    struct Case {
        int rate;
        int frames;
        MciResult result;
    };
    const Case cases[] = {
        {1, 5, MciError::BadFile}, // five seconds from 5 bytes
        {999, 100, MciError::BadFile},
        {1000, 3000, MciError::Ok}, // three seconds, converted up 44.1 times
        {8000, 800, MciError::Ok},
        {768000, 7680, MciError::Ok},
        {768001, 7680, MciError::BadFile},
        {1000, 3600001, MciError::BadFile}, // an hour and a millisecond
    };
    for (const Case& c : cases) {
        const QString path =
            dir.filePath(QStringLiteral("rate-%1-%2.wav").arg(c.rate).arg(c.frames));
        ASSERT_TRUE(
            WriteWav(path, c.rate, 1, 8, Sine(0.2, c.rate, static_cast<std::size_t>(c.frames), 1)));
        const LoadedAudio loaded = LoadAudioFile(path);
        EXPECT_EQ(loaded.result, c.result) << c.rate << " Hz, " << c.frames << " frames";
        if (c.result == MciError::Ok) {
            const double seconds =
                static_cast<double>(loaded.stereo.size() / 2) / AudioEngine::SampleRate;
            EXPECT_NEAR(seconds, static_cast<double>(c.frames) / c.rate, 0.01);
        } else {
            EXPECT_TRUE(loaded.stereo.empty());
        }
    }
}

// Samples that are not numbers (damage in a float file) play as silence; the rest of the file is
// kept as it is, at the engine's rate.
TEST_F(AudioFileLoaderTest, FloatSamplesThatAreNotNumbersBecomeSilence) {
    constexpr int rate = AudioEngine::SampleRate;
    std::vector<float> samples = Sine(441.0, rate, rate / 10, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int i : {0, 100, 101, 2000})
        samples[static_cast<std::size_t>(i)] = nan;
    samples[3000] = inf;
    samples[3001] = -inf;
    const LoadedAudio loaded =
        LoadAudioFile(write(QStringLiteral("nan.wav"), FloatWav(rate, samples)));
    ASSERT_EQ(loaded.result, MciError::Ok);
    ASSERT_EQ(loaded.stereo.size(), samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float expected = std::isfinite(samples[i]) ? samples[i] : 0.0f;
        ASSERT_EQ(loaded.stereo[2 * i], expected) << "frame " << i;
        ASSERT_EQ(loaded.stereo[2 * i + 1], expected) << "frame " << i;
    }
}

// A float file with values near the largest float (damage, or a file that is not sound) at a rate
// that must be converted: the resampler's filter would carry them past the largest float into
// values that are not numbers. They are held at 64 times full scale; the sound around them stays
// as it was.
TEST_F(AudioFileLoaderTest, FloatSamplesFarBeyondFullScaleAreHeldBeforeConversion) {
    constexpr int rate = 11025;
    std::vector<float> samples = Sine(441.0, rate, rate / 10, 1);
    for (int i : {500, 501, 502})
        samples[static_cast<std::size_t>(i)] = std::numeric_limits<float>::max();
    samples[503] = -std::numeric_limits<float>::max();
    const LoadedAudio loaded =
        LoadAudioFile(write(QStringLiteral("loud.wav"), FloatWav(rate, samples)));
    ASSERT_EQ(loaded.result, MciError::Ok);
    ASSERT_FALSE(loaded.stereo.empty());
    float loudest = 0.0f;
    for (float sample : loaded.stereo) {
        ASSERT_TRUE(std::isfinite(sample));
        loudest = std::max(loudest, std::fabs(sample));
    }
    EXPECT_GT(loudest, 32.0f);
    EXPECT_LT(loudest, 200.0f);
    // Far from the damage (a quarter of the clip on, at the engine's rate) the sine is intact.
    const std::size_t far = loaded.stereo.size() * 3 / 4 & ~std::size_t{1};
    float farLoudest = 0.0f;
    for (std::size_t i = far; i < far + 400; ++i)
        farLoudest = std::max(farLoudest, std::fabs(loaded.stereo[i]));
    EXPECT_NEAR(farLoudest, 0.5f, 0.1f);
}

} // namespace
} // namespace orvante
