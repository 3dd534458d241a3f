#include "sound/audiofiles/Resample.h"
#include "sound/audiofiles/WaveWriter.h"
#include "sound/engine/AudioEngine.h"
#include "support/FfmpegDecode.h"
#include "support/SmallDisk.h"
#include "support/WavFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace orvante {
namespace {

using namespace orvante::test;

// Engine-rate stereo with content near the top of the band (where resamplers differ most) and
// peaks past full scale (clipped on the way): a rising sweep on the left, two tones on the right.
std::vector<float> TestTake(double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * AudioEngine::SampleRate);
    std::vector<float> stereo(frames * 2);
    const double rate = AudioEngine::SampleRate;
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / rate;
        stereo[2 * f] = static_cast<float>(0.7 * std::sin(2 * M_PI * (50.0 + 4000.0 * t) * t));
        stereo[2 * f + 1] = static_cast<float>(0.8 * std::sin(2 * M_PI * 440.0 * t) +
                                               0.5 * std::sin(2 * M_PI * 3700.0 * t));
    }
    return stereo;
}

// The whole take converted in one piece, as the format asks: resampled, mixed down, clipped.
std::vector<float> WholeTakeConversion(const std::vector<float>& stereo, const WaveFormat& f) {
    std::vector<float> out = Resample(stereo, 2, AudioEngine::SampleRate, f.samplesPerSecond);
    if (f.channels == 1) {
        for (std::size_t i = 0; i < out.size() / 2; ++i)
            out[i] = 0.5f * (out[2 * i] + out[2 * i + 1]);
        out.resize(out.size() / 2);
    }
    for (float& s : out)
        s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

// Feeds the take in blocks of uneven sizes, as the capture's worker receives them.
void WriteInBlocks(WaveStreamWriter& writer, const std::vector<float>& stereo) {
    const std::size_t sizes[] = {1, 441, 4096, 37, 882, 2000};
    std::size_t at = 0;
    for (std::size_t i = 0; at < stereo.size() / 2; ++i) {
        const std::size_t n = std::min(sizes[i % std::size(sizes)], stereo.size() / 2 - at);
        ASSERT_TRUE(writer.write(stereo.data() + 2 * at, n)) << writer.error().toStdString();
        at += n;
    }
}

TEST(WaveStreamTest, BlockConversionMatchesTheWholeTakeInEverySixteenFormats) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<float> take = TestTake(1.3);
    for (int rate : {8000, 11025, 22050, 44100}) {
        for (int bits : {8, 16}) {
            for (int channels : {1, 2}) {
                const WaveFormat format{rate, channels, bits};
                SCOPED_TRACE(testing::Message()
                             << rate << " Hz " << bits << " bit " << channels << " channel(s)");
                const QString file =
                    dir.filePath(QStringLiteral("%1-%2-%3.wav").arg(rate).arg(bits).arg(channels));
                WaveStreamWriter writer(format);
                ASSERT_TRUE(writer.open(file));
                WriteInBlocks(writer, take);
                ASSERT_TRUE(writer.finish());

                const auto wav = ReadWav(file);
                ASSERT_TRUE(wav.has_value());
                EXPECT_EQ(wav->samplesPerSecond, rate);
                EXPECT_EQ(wav->bitsPerSample, bits);
                EXPECT_EQ(wav->channels, channels);
                const std::vector<float> whole = WholeTakeConversion(take, format);
                ASSERT_EQ(wav->samples.size(), whole.size());
                // Within one step of the sample size, plus the resampler's own tolerance.
                const double step = bits == 8 ? 1.0 / 128 : 1.0 / 32768;
                double worst = 0;
                for (std::size_t i = 0; i < whole.size(); ++i)
                    worst = std::max(worst, std::abs(double{wav->samples[i]} - whole[i]));
                EXPECT_LE(worst, step + 1e-4);
            }
        }
    }
}

// The file as a crash would leave it: its bytes as they are on disk now, copied aside.
std::optional<WavFile> AsLeftByACrash(const QString& file, const QString& copy) {
    QFile::remove(copy);
    if (!QFile::copy(file, copy))
        return std::nullopt;
    return ReadWav(copy);
}

TEST(WaveStreamTest, TheGrowingFileIsAValidWaveToWithinTheSyncInterval) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("growing.wav"));
    const QString copy = dir.filePath(QStringLiteral("copy.wav"));
    const WaveFormat format{22050, 1, 16};
    WaveStreamWriter writer(format);
    ASSERT_TRUE(writer.open(file));

    // Opened: already a valid, empty WAV.
    auto early = AsLeftByACrash(file, copy);
    ASSERT_TRUE(early.has_value());
    EXPECT_EQ(early->frames(), 0u);

    const std::vector<float> take = TestTake(2.0);
    const std::size_t half = take.size() / 4; // one second of stereo frames
    ASSERT_TRUE(writer.write(take.data(), half));
    QThread::msleep(WaveStreamWriter::kSyncInterval.count() + 50);
    ASSERT_TRUE(writer.write(take.data() + 2 * half, half));
    // The second write came after the interval: the header tells of everything written so far
    // but the resampler's short tail.
    const auto grown = AsLeftByACrash(file, copy);
    ASSERT_TRUE(grown.has_value());
    EXPECT_EQ(grown->dataSize, grown->frames() * 2u);
    EXPECT_EQ(static_cast<long long>(grown->frames()), writer.framesWritten());
    EXPECT_NEAR(static_cast<double>(grown->frames()), 2.0 * 22050, 0.05 * 22050);
    ASSERT_TRUE(writer.finish());
}

TEST(WaveStreamTest, AFullDiskStopsTheFileAtItsLastWholeBlockStillValid) {
    SmallDisk disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString file = disk.filePath(QStringLiteral("take.wav"));
    const WaveFormat format{44100, 2, 16}; // about 172 kB a second: the disk holds 1.5 s
    WaveStreamWriter writer(format);
    ASSERT_TRUE(writer.open(file));
    const std::vector<float> take = TestTake(3.0);
    bool full = false;
    for (std::size_t at = 0; at + 4410 <= take.size() / 2 && !full; at += 4410)
        full = !writer.write(take.data() + 2 * at, 4410);
    ASSERT_TRUE(full) << "the disk never filled";
    EXPECT_FALSE(writer.error().isEmpty());
    EXPECT_TRUE(writer.error().contains(QStringLiteral("space"), Qt::CaseInsensitive))
        << writer.error().toStdString();
    EXPECT_FALSE(writer.finish());

    const auto wav = ReadWav(file);
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->dataSize, wav->frames() * 4u);
    EXPECT_EQ(static_cast<long long>(wav->frames()), writer.framesWritten());
    EXPECT_GT(wav->frames(), 44100u);
    // What was kept is the take itself, sample for sample (the rate needs no conversion).
    double worst = 0;
    for (std::size_t i = 0; i < wav->samples.size(); ++i)
        worst = std::max(
            worst, std::abs(double{wav->samples[i]} - double{std::clamp(take[i], -1.0f, 1.0f)}));
    EXPECT_LE(worst, 1.0 / 32768);
}

TEST(WaveStreamTest, AFileThatCannotBeMadeSaysWhy) {
    QTemporaryDir dir;
    WaveStreamWriter writer(WaveFormat{});
    EXPECT_FALSE(writer.open(dir.filePath(QStringLiteral("missing/take.wav"))));
    EXPECT_TRUE(writer.error().contains(QStringLiteral("No such file")))
        << writer.error().toStdString();
    EXPECT_FALSE(writer.write(TestTake(0.1).data(), 100));
}

// The compressed kinds grow through the same periodic sync as a WAV file (which must not touch
// their headers), and come out whole: at their rate (Opus at the nearest it has) and length.
TEST(WaveStreamTest, CompressedFilesComeOutWholeAfterGrowingPastASync) {
    if (!HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
    QTemporaryDir dir;
    const std::vector<float> take = TestTake(1.0);
    const std::size_t half = take.size() / 4; // frames in half the take
    struct Case {
        SoundCodec codec;
        const char* name;
        int rate; // written
    };
    const Case cases[] = {{SoundCodec::Flac, "take.flac", 22050},
                          {SoundCodec::Vorbis, "take.ogg", 22050},
                          {SoundCodec::Opus, "take.opus", 24000},
                          {SoundCodec::Mp3, "take.mp3", 22050}};
    std::vector<std::unique_ptr<WaveStreamWriter>> writers;
    for (const Case& c : cases) {
        writers.push_back(std::make_unique<WaveStreamWriter>(WaveFormat{22050, 2, 16, c.codec}));
        EXPECT_EQ(writers.back()->format().samplesPerSecond, c.rate) << c.name;
        ASSERT_TRUE(writers.back()->open(dir.filePath(QLatin1String(c.name))))
            << writers.back()->error().toStdString();
        ASSERT_TRUE(writers.back()->write(take.data(), half));
    }
    QThread::msleep(WaveStreamWriter::kSyncInterval.count() + 50);
    for (const auto& writer : writers) {
        ASSERT_TRUE(writer->write(take.data() + 2 * half, half)); // syncs on the way
        ASSERT_TRUE(writer->finish()) << writer->error().toStdString();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QLatin1String(c.name));
        const auto stream = ProbeWithFfprobe(file);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->channels, 2);
        const auto decoded = DecodeWithFfmpeg(file, 22050, 2);
        ASSERT_TRUE(decoded);
        EXPECT_NEAR(static_cast<double>(decoded->size()) / 2.0 / 22050.0, 1.0, 0.1);
    }
}

} // namespace
} // namespace orvante
