#include "media/MciCommandText.h"
#include "media/MediaControl.h"
#include "media/MediaPlayer.h"
#include "sound/SoundSystem.h"
#include "sound/engine/AudioEngine.h"
#include "sound/synth/SynthSource.h"
#include "support/MonitorRecording.h"
#include "support/PulseServer.h"
#include "support/ScopedEnvironment.h"
#include "support/SignalAnalysis.h"
#include "support/WavFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <thread>

namespace orvante {
namespace {

using orvante::test::Copies;
using orvante::test::FindCopies;
using orvante::test::PulseServer;
using namespace std::chrono_literals;

constexpr int Rate = AudioEngine::SampleRate;
constexpr std::size_t BurstFrames = Rate / 20;
// Printed once the input is on, for a test that stops this one for a moment then.
constexpr const char* InputOnMark = "the input is on";

// The program plays into a private sound server's null sink, and the server's default input is
// that sink's monitor: a take with the sound input switched on holds everything the program
// plays twice, once from the mix and once as the input heard it. The parameter is the latency
// every stream asks the server for (PULSE_LATENCY_MSEC), empty for the program's own choice.
class SoundInputAlignment : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        ASSERT_TRUE(folder.isValid());
        server.addTo(environment);
        if (*GetParam()) {
            environment.set("PULSE_LATENCY_MSEC", GetParam());
        } else {
            environment.unset("PULSE_LATENCY_MSEC");
        }
        QProcess pactl;
        pactl.setProcessEnvironment(server.clientEnvironment());
        pactl.start(QStandardPaths::findExecutable(QStringLiteral("pactl")),
                    {QStringLiteral("set-default-source"), PulseServer::monitorSource()});
        ASSERT_TRUE(pactl.waitForFinished(10000) && pactl.exitCode() == 0)
            << pactl.readAllStandardError().toStdString();
        burstFile = folder.filePath(QStringLiteral("burst.wav"));
        std::vector<float> stereo;
        for (float sample : burst) {
            stereo.insert(stereo.end(), {sample, sample});
        }
        ASSERT_TRUE(test::WriteWav(burstFile, Rate, 2, 16, stereo));
    }
    // Records a take of a second in which the burst plays once, into `name` (mono mix).
    std::vector<float> recordTake(SoundSystem& sound, const QString& name) {
        MediaControl& media = sound.mediaControl();
        const QString take = folder.filePath(name);
        EXPECT_EQ(media.MciCommand(QStringLiteral("open new type waveaudio alias capture")),
                  MciError::Ok);
        EXPECT_EQ(media.MciCommand(QStringLiteral("set capture samplespersec 44100 channels 2 "
                                                  "bitspersample 16")),
                  MciError::Ok);
        EXPECT_EQ(media.MciCommand(QStringLiteral("record capture overwrite into ") +
                                   QuoteMediaName(take)),
                  MciError::Ok);
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(media.MciCommand(QStringLiteral("open ") + QuoteMediaName(burstFile) +
                                   QStringLiteral(" type waveaudio alias burst")),
                  MciError::Ok);
        EXPECT_EQ(media.MciCommand(QStringLiteral("play burst")), MciError::Ok);
        std::this_thread::sleep_for(900ms);
        EXPECT_EQ(media.MciCommand(QStringLiteral("save capture ") + QuoteMediaName(take)),
                  MciError::Ok);
        media.MciCommand(QStringLiteral("close capture"));
        media.MciCommand(QStringLiteral("close burst"));
        const auto wav = test::ReadWav(take);
        EXPECT_TRUE(wav.has_value() && wav->frames() > 0)
            << QFileInfo(take).size() << " " << (wav ? wav->channels : -1);
        return wav ? test::ChannelOf(wav->samples, 0) : std::vector<float>{};
    }

    PulseServer server;
    QTemporaryDir folder;
    test::ScopedEnvironment environment;
    const std::vector<float> burst = test::NoiseBurst(BurstFrames);
    QString burstFile;
};

TEST_P(SoundInputAlignment, TheInputsCopyOfWhatTheProgramPlaysLinesUpWithTheMix) {
    SoundSystemOptions options;
    options.soundFonts = {QStringLiteral("/none.sf2")};
    options.sequencerDevice = QStringLiteral("/nonexistent/snd/seq");
    SoundSystem sound(options);
    ASSERT_TRUE(sound.outputName().contains(QLatin1String("pulseaudio")))
        << sound.outputName().toStdString();

    // A null sink that nobody records plays nothing: a listener keeps it running, as a sound
    // card would.
    test::MonitorRecording monitor(server);
    std::this_thread::sleep_for(500ms);
    // Without the input the take holds the burst once.
    const std::vector<float> alone = recordTake(sound, QStringLiteral("alone.wav"));
    ASSERT_FALSE(alone.empty());
    const Copies once = FindCopies(alone, burst);
    EXPECT_NEAR(once.firstHeight, 1.0, 0.1);
    EXPECT_LT(once.secondHeight, 0.2);

    ASSERT_TRUE(sound.setInputCaptureEnabled(true));
    std::printf("%s\n", InputOnMark);
    std::fflush(stdout);
    std::this_thread::sleep_for(3s); // both sides learn their timing
    // When the output runs out of sound during a take (a busy machine), what the sink played,
    // and so the input's copy, has gaps the mix does not have: the take is made again. A take
    // without the input's copy is made again too, and the test fails when every take lacks it.
    constexpr int Takes = 3;
    int underran = 0;
    int missing = 0;
    for (int attempt = 1; attempt <= Takes; ++attempt) {
        const qint64 underruns = sound.outputUnderruns();
        const std::vector<float> both = recordTake(sound, QStringLiteral("both.wav"));
        ASSERT_FALSE(both.empty());
        if (sound.outputUnderruns() != underruns) {
            std::printf("take %d: the output ran out of sound\n", attempt);
            ++underran;
            continue;
        }
        const Copies twice = FindCopies(both, burst);
        const long offset = twice.apart();
        std::printf("input copy %ld frames (%.2f ms) from the mix's; peaks %.2f and %.2f in "
                    "%zu frames\n",
                    offset, static_cast<double>(offset) * 1000.0 / Rate, twice.firstHeight,
                    twice.secondHeight, both.size());
        if (twice.heights() <= 1.7) {
            std::printf("take %d: the input's copy is missing\n", attempt);
            ++missing;
            continue;
        }
        EXPECT_LE(offset, Rate * 5 / 1000);
        break;
    }
    if (underran == Takes)
        GTEST_SKIP() << "the sound output ran out of sound in each of " << Takes
                     << " takes: the machine is too busy to compare the copies";
    EXPECT_LT(underran + missing, Takes) << "the input's copy is missing";
    // Nothing the synthesizer rendered had to be dropped as no number.
    EXPECT_EQ(sound.synth().brokenBlocks(), 0);
    sound.setInputCaptureEnabled(false);
}

// The program's own small pieces, and streams that buffer as much as a desktop's often do (the
// sink then renders 15 ms ahead of what is heard, and the input's copy comes tens of
// milliseconds late unless the recording places it).
INSTANTIATE_TEST_SUITE_P(SoundInput, SoundInputAlignment, ::testing::Values("", "60"),
                         [](const ::testing::TestParamInfo<const char*>& latency) {
                             return *latency.param ? std::string("Desktop") + latency.param + "ms"
                                                   : std::string("OwnPieces");
                         });

// A program stalled for a moment (a busy machine, or stopped) finds what its input captured
// meanwhile still there, and the takes after it line up as before: the test above runs in a
// process of its own, stopped for a second and a half while it learns its timing, half a second
// before its first take.
TEST(SoundInputAfterAStall, TheTakesAfterItStillLineUp) {
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=SoundInput/SoundInputAlignment.*/OwnPieces")});
    ASSERT_TRUE(child.waitForStarted()) << child.errorString().toStdString();
    QByteArray output;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!output.contains(InputOnMark) && child.state() == QProcess::Running &&
           std::chrono::steady_clock::now() < deadline) {
        child.waitForReadyRead(200);
        output += child.readAll();
    }
    ASSERT_TRUE(output.contains(InputOnMark)) << output.toStdString();
    std::this_thread::sleep_for(1s);
    const auto pid = static_cast<pid_t>(child.processId());
    ::kill(pid, SIGSTOP);
    std::this_thread::sleep_for(1500ms);
    ::kill(pid, SIGCONT);
    ASSERT_TRUE(child.waitForFinished(120000)) << output.toStdString();
    output += child.readAll();
    std::printf("%s", output.constData());
    if (output.contains("[  SKIPPED ]"))
        GTEST_SKIP() << "the alignment test was skipped after the stall";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    // Not a single take after the stall without the input's copy.
    EXPECT_FALSE(output.contains("copy is missing"));
}

} // namespace
} // namespace orvante
