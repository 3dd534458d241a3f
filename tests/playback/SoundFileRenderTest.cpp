/*
 * Renders one small score to sound files through the command line and checks the results from
 * outside, with ffprobe for the stream's properties and ffmpeg for the samples. The fixture writes
 * the score into a temporary folder, and render() turns it into a file there under the name a test
 * gives. The WAV render is the yardstick: compressed files are compared with it by length, by the
 * course of their loudness, by volume and, for FLAC, by sample. Two tests also list the folder, so
 * that files left behind by a render show up.
 */
#include "CommandLineRun.h"
#include "playback/OfflineRender.h"
#include "support/FfmpegDecode.h"
#include "support/SignalAnalysis.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace orvante {
namespace {

using namespace orvante::test;

constexpr int kRate = 44100;
constexpr std::size_t kWindow = kRate / 100; // 10 ms

// The loudness of the sound in 10 ms steps.
std::vector<double> Envelope(const std::vector<float>& mono) {
    // Steps do not overlap, and a remainder shorter than a window is dropped: 1,000 samples give
    // two values, for 0 to 440 and 441 to 881, and the last 118 are ignored.
    std::vector<double> envelope;
    for (std::size_t at = 0; at + kWindow <= mono.size(); at += kWindow) {
        envelope.push_back(Rms(mono, at, at + kWindow));
    }
    return envelope;
}

// How alike two envelopes are (Pearson correlation) where one is moved by `lag` steps.
double Likeness(const std::vector<double>& a, const std::vector<double>& b, int lag) {
    // Step i of a meets step i + lag of b, so a positive lag fits a b that comes late, and steps
    // without a partner are left out. With a lag of 2, a[0] is paired with b[2]. At least one pair
    // must remain and both sides must vary, as the sums are divided by the pair count and by the
    // spreads.
    std::vector<std::pair<double, double>> pairs;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const long j = static_cast<long>(i) + lag;
        if (j >= 0 && j < static_cast<long>(b.size())) {
            pairs.emplace_back(a[i], b[static_cast<std::size_t>(j)]);
        }
    }
    double ma = 0, mb = 0;
    for (const auto& [x, y] : pairs) {
        ma += x;
        mb += y;
    }
    ma /= static_cast<double>(pairs.size());
    mb /= static_cast<double>(pairs.size());
    double sab = 0, saa = 0, sbb = 0;
    for (const auto& [x, y] : pairs) {
        sab += (x - ma) * (y - mb);
        saa += (x - ma) * (x - ma);
        sbb += (y - mb) * (y - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

class SoundFileRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the tests below may count on
        // m_score and on both tools.
        if (!HaveFfmpeg()) {
            GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
        }
        // Two voices, notes between rests so that the sound rises and falls.
        m_score = WriteScoreFile(m_dir, "share.sng",
                                 {"11,4,-3,4,8,4,-3,4,", "0,2,0,2,0,2,0,2,", "8,2,-3,2,6,2,-3,2,",
                                  "4,8,-3,8,4,8,-3,8,", "0,4,0,4,0,4,0,4,", "6,1,-3,1,9,1,-3,1,",
                                  "9,1,-3,1,11,1,-3,1,", "13,12,-3,12,10,12,-3,12,"});
    }
    QString render(const QString& name, const QStringList& options = {}) {
        const QString file = m_dir.filePath(name);
        // EXPECT instead of ASSERT because the method returns a value, which gtest's fatal checks
        // do not allow; a failed render is noted and the path still returned.
        EXPECT_EQ(RunCommandLine(QStringList{"render", m_score, file, "--voices", "1,3",
                                             "--instruments", "0,0,48,0"} +
                                 options),
                  0)
            << name.toStdString();
        return file;
    }

    QTemporaryDir m_dir;
    QString m_score;
};

TEST_F(SoundFileRenderTest, CompressedRendersDecodeToTheWaveRendersLengthAndSound) {
    const auto wave = DecodeWithFfmpeg(render("share.wav"), kRate, 1);
    ASSERT_TRUE(wave);
    const std::vector<double> reference = Envelope(*wave);
    // A silent reference would have no course to compare, so some 10 ms step has to be louder than
    // 0.02 first.
    ASSERT_GT(*std::max_element(reference.begin(), reference.end()), 0.02);

    struct Case {
        const char* name;
        const char* codec;
        int rate; // as the file holds it
    };
    const Case cases[] = {
        {"share.flac", "flac", 44100},
        {"share.ogg", "vorbis", 44100},
        {"share.opus", "opus", 48000}, // Opus has no 44,100 Hz
        {"SHARE.MP3", "mp3", 44100},   // the extension in any letter case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = render(QString::fromLatin1(c.name));
        const auto stream = ProbeWithFfprobe(file);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->codec, QLatin1String(c.codec));
        EXPECT_EQ(stream->samplesPerSecond, c.rate);
        EXPECT_EQ(stream->channels, 2);

        // Decoding to the rate and channel count of the reference makes step n cover the same time
        // in both, also for the 48,000 Hz Opus file.
        const auto decoded = DecodeWithFfmpeg(file, kRate, 1);
        ASSERT_TRUE(decoded);
        const double seconds = static_cast<double>(decoded->size()) / kRate;
        const double waveSeconds = static_cast<double>(wave->size()) / kRate;
        EXPECT_NEAR(seconds, waveSeconds, 0.1);

        const std::vector<double> envelope = Envelope(*decoded);
        // -1 is the lowest correlation there is; a NaN does not compare greater, so it would leave
        // best here and fail the check below.
        double best = -1.0;
        int bestLag = 0;
        // Searches 50 ms either way, wider than the 30 ms allowed below, so a sound that is too
        // late shows up as a lag and not as a poor likeness.
        for (int lag = -5; lag <= 5; ++lag) {
            const double likeness = Likeness(reference, envelope, lag);
            if (likeness > best) {
                best = likeness;
                bestLag = lag;
            }
        }
        EXPECT_GT(best, 0.98) << "at a lag of " << bestLag * 10 << " ms";
        EXPECT_LE(std::abs(bestLag), 3); // encoder delays are a few milliseconds
        // Correlation does not notice a change of volume, so loudness is compared on its own.
        EXPECT_NEAR(Rms(*decoded) / Rms(*wave), 1.0, 0.1);
        // A quality for listening: the lossy kinds at a bit rate between what is plainly worse
        // than an MP3 of old and what saves little.
        const double kbits = static_cast<double>(QFileInfo(file).size()) * 8.0 / waveSeconds / 1000;
        if (QLatin1String(c.codec) != QLatin1String("flac")) {
            EXPECT_GT(kbits, 96.0);
            EXPECT_LT(kbits, 256.0);
        }
        if (QLatin1String(c.codec) == QLatin1String("flac")) {
            // Lossless: the samples of the WAV file, each within the last bit of its rounding.
            const auto flacStereo = DecodeWithFfmpeg(file, kRate, 2);
            const auto waveStereo = DecodeWithFfmpeg(m_dir.filePath("share.wav"), kRate, 2);
            ASSERT_TRUE(flacStereo && waveStereo);
            ASSERT_EQ(flacStereo->size(), waveStereo->size());
            float largest = 0.0f;
            for (std::size_t i = 0; i < waveStereo->size(); ++i) {
                largest = std::max(largest, std::fabs((*flacStereo)[i] - (*waveStereo)[i]));
            }
            // At 16 bits one step is 1/32768, so the scaled difference may be one step; the extra
            // 0.001 takes up float rounding.
            EXPECT_LE(largest * 32768.0f, 1.001f);
        }
    }
    // Hidden files are listed too, so a leftover temporary file with a dot name would fail the
    // comparison. The sort goes by character code, which puts SHARE.MP3 before the small letters.
    QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, (QStringList{"SHARE.MP3", "share.flac", "share.ogg", "share.opus", "share.sng",
                                  "share.wav"}));
}

TEST_F(SoundFileRenderTest, RecordingFormatsRateAndChannelsWhereTheCodecTakesThem) {
    // Format 1: 8,000 Hz mono, which FLAC and MP3 take as they are; format 5 is 11,025 Hz mono,
    // which Opus writes at 12,000.
    const QString flac = render("small.flac", {"--format", "1"});
    const QString mp3 = render("small.mp3", {"--format", "1"});
    for (const QString& file : {flac, mp3}) {
        const auto stream = ProbeWithFfprobe(file);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->samplesPerSecond, 8000) << file.toStdString();
        EXPECT_EQ(stream->channels, 1) << file.toStdString();
    }
    const QString opus = render("small.opus", {"--format", "5"});
    const auto decoded = DecodeWithFfmpeg(opus, kRate, 1);
    ASSERT_TRUE(decoded);
    // Measured in the sound decoded to 44,100 Hz, so the file's own rate does not matter: frame
    // 6,615 is 150 ms.
    const auto onset = FindOnset(*decoded, 0.01, 0, 64);
    ASSERT_TRUE(onset);
    // The first note sounds 150 ms after the start, as in every render.
    EXPECT_NEAR(static_cast<double>(*onset) * 1000.0 / kRate, 150.0, 15.0);
}

TEST_F(SoundFileRenderTest, UnknownExtensionFailsNamingTheKindsAndLeavesNothing) {
    OfflineRenderRequest request;
    // Nothing but the name is set, and the error is still expected to be the one about the kinds
    // of file.
    request.fileName = m_dir.filePath("share.aiff");
    const OfflineRenderResult result = RenderToSoundFile(request);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(".wav, .flac, .ogg, .opus and .mp3"))
        << result.error.toStdString();
    EXPECT_EQ(RunCommandLine({"render", m_score, m_dir.filePath("share.aiff")}), 1);
    // A name without an extension is refused like an unknown one.
    EXPECT_EQ(RunCommandLine({"render", m_score, m_dir.filePath("share")}), 1);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"share.sng"});
}

} // namespace
} // namespace orvante
