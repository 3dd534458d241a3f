#include "media/MciCommandText.h"
#include "media/MediaControl.h"
#include "media/MediaPlayer.h"
#include "sound/SoundSystem.h"
#include "sound/engine/AudioEngine.h"
#include "sound/synth/SynthSource.h"
#include "support/MonitorRecording.h"
#include "support/PipeWireServer.h"
#include "support/ScopedEnvironment.h"
#include "support/SignalAnalysis.h"
#include "support/SoundServer.h"
#include "support/WavFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <string>
#include <thread>

namespace orvante {
namespace {

using orvante::test::Copies;
using orvante::test::FindCopies;
using orvante::test::SoundServer;
using namespace std::chrono_literals;

constexpr int Rate = AudioEngine::SampleRate;
constexpr std::size_t BurstFrames = Rate / 20;
constexpr long MostApart = Rate * 5 / 1000; // 5 ms
// Takes with the input on in one try of the case.
constexpr int Takes = 2;
// Tries of the whole case when the machine's load made the output run out of sound.
constexpr int Tries = 3;
// Set (to anything) by the stall test below for the process it stops during its first take with
// the input: that process tries once and says when load spoiled the takes after the stall.
constexpr const char* StalledVariable = "ORVANTE_TEST_STOPPED_DURING_A_TAKE";
// Printed by that process: the first take with the input has begun; load spoiled the try.
constexpr const char* TakeStartedMark = "a take with the input has begun";
constexpr const char* LoadMark = "the output ran out of sound after the stall";

// The server and the latency every stream asks it for (PULSE_LATENCY_MSEC; empty for the
// program's own choice), or on PipeWire the cycle its graph runs in whatever the streams ask for
// (0: as they ask).
struct Setup {
    SoundServer::Kind kind;
    const char* latency;
    int quantum = 0;
};

std::string NameOf(const Setup& setup) {
    return SoundServer::kindName(setup.kind) +
           (setup.quantum    ? "_Quantum" + std::to_string(setup.quantum)
            : *setup.latency ? std::string("_Desktop") + setup.latency + "ms"
                             : "_OwnPieces");
}

void PrintTo(const Setup& setup, std::ostream* out) {
    *out << NameOf(setup);
}

// The program plays into a private sound server's null sink, and the server's default input is
// that sink's monitor: a take with the sound input switched on holds everything the program
// plays twice, once from the mix and once as the input heard it.
class SoundInputAlignment : public ::testing::TestWithParam<Setup> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server->isRunning()) << server->error().toStdString();
        ASSERT_TRUE(folder.isValid());
        server->addTo(environment);
        if (GetParam().quantum) {
            ASSERT_TRUE(
                static_cast<test::PipeWireServer&>(*server).forceQuantum(GetParam().quantum));
        }
        if (*GetParam().latency) {
            environment.set("PULSE_LATENCY_MSEC", GetParam().latency);
        } else {
            environment.unset("PULSE_LATENCY_MSEC");
        }
        burstFile = folder.filePath(QStringLiteral("burst.wav"));
        std::vector<float> stereo;
        for (float sample : burst) {
            stereo.insert(stereo.end(), {sample, sample});
        }
        ASSERT_TRUE(test::WriteWav(burstFile, Rate, 2, 16, stereo));
    }
    // Records a take of a second in which the burst plays once, into `name` (mono mix); the
    // burst starts 0.3 s into it. When the process was stopped meanwhile, the burst waits half a
    // second more: the output first makes up for the time it lost (what it renders for that time
    // comes too late to be heard, and the server lets it go).
    std::vector<float> recordTake(SoundSystem& sound, const QString& name,
                                  const char* startedMark = nullptr) {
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
        if (startedMark) {
            std::printf("%s\n", startedMark);
            std::fflush(stdout);
        }
        const auto waited = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(300ms);
        if (std::chrono::steady_clock::now() - waited > 1s)
            std::this_thread::sleep_for(500ms);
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

    // What one take with the input showed.
    struct Take {
        Copies copies;
        // The output ran out of sound while it recorded, or said it stopped taking sound.
        bool underran = false;
    };
    // One try of the whole case with a sound system of its own: a take without the input (the
    // burst once), then the input on and `Takes` takes with it (one more when a stall comes
    // during the first).
    std::vector<Take> tryCase(bool stalled) {
        SoundSystemOptions options;
        options.soundFonts = {QStringLiteral("/none.sf2")};
        options.sequencerDevice = QStringLiteral("/nonexistent/snd/seq");
        SoundSystem sound(options);
        EXPECT_TRUE(sound.outputName().startsWith(QLatin1String(SoundServer::kSink)))
            << sound.outputName().toStdString();
        std::atomic<int> told{0};
        sound.setOutputMessages([&told](const QString& text) {
            std::printf("the program says: %s\n", qPrintable(text));
            told.fetch_add(1);
        });

        const std::vector<float> alone = recordTake(sound, QStringLiteral("alone.wav"));
        const Copies once = FindCopies(alone, burst);
        EXPECT_NEAR(once.firstHeight, 1.0, 0.1);
        EXPECT_LT(once.secondHeight, 0.2);

        EXPECT_TRUE(sound.setInputCaptureEnabled(true));
        std::this_thread::sleep_for(3s); // both sides learn their timing
        std::vector<Take> takes;
        for (int k = 0; k < Takes + (stalled ? 1 : 0); ++k) {
            const qint64 underruns = sound.outputUnderruns();
            const int toldBefore = told.load();
            Take take;
            const std::vector<float> both = recordTake(
                sound, QStringLiteral("both.wav"), stalled && k == 0 ? TakeStartedMark : nullptr);
            take.copies = FindCopies(both, burst);
            take.underran = sound.outputUnderruns() != underruns || told.load() != toldBefore;
            std::printf("take %d%s: input copy %ld frames (%.2f ms) from the mix's (%ld after the "
                        "strongest); peaks %.2f and %.2f in %zu frames%s\n",
                        k + 1, stalled && k == 0 ? " (stopped in it)" : "", take.copies.apart(),
                        static_cast<double>(take.copies.apart()) * 1000.0 / Rate,
                        take.copies.second - take.copies.first, take.copies.firstHeight,
                        take.copies.secondHeight, both.size(),
                        take.underran ? "; the output ran out of sound" : "");
            takes.push_back(take);
        }
        // Nothing the synthesizer rendered had to be dropped as no number.
        EXPECT_EQ(sound.synth().brokenBlocks(), 0);
        sound.setInputCaptureEnabled(false);
        sound.setOutputMessages({});
        return takes;
    }

    std::unique_ptr<SoundServer> server = SoundServer::start(GetParam().kind);
    QTemporaryDir folder;
    test::ScopedEnvironment environment;
    const std::vector<float> burst = test::NoiseBurst(BurstFrames);
    QString burstFile;
};

// Every take with the input holds its copy within 5 ms of the mix's. A take in which the output
// ran out of sound (a busy machine: what the sink played, and so the input's copy, has gaps the
// mix does not have) spoils the try, and the whole case is tried again; the test fails when every
// try was spoiled. Run by the stall test below, the process is stopped for 1.5 s just before the
// burst of its first take with the input; that take and the one after it must line up all the
// same, and the stall test makes the tries.
TEST_P(SoundInputAlignment, TheInputsCopyOfWhatTheProgramPlaysLinesUpWithTheMix) {
    // A null sink that nobody records plays nothing: a listener keeps it running, as a sound
    // card would.
    test::MonitorRecording monitor(*server);
    ASSERT_TRUE(monitor.isRecording()) << monitor.error().toStdString();
    const bool stalled = qEnvironmentVariableIsSet(StalledVariable);
    for (int attempt = 1; attempt <= (stalled ? 1 : Tries); ++attempt) {
        const std::vector<Take> takes = tryCase(stalled);
        ASSERT_FALSE(HasFailure());
        // The stalled take's own underruns are the stall's.
        const bool spoiled = std::any_of(takes.begin() + (stalled ? 1 : 0), takes.end(),
                                         [](const Take& take) { return take.underran; });
        if (spoiled) {
            std::printf("try %d: the output ran out of sound during a take: the machine was too "
                        "busy%s\n",
                        attempt, stalled ? "" : "; the case is tried again");
            if (stalled) {
                std::printf("%s\n", LoadMark);
                FAIL() << LoadMark;
            }
            continue;
        }
        for (std::size_t k = 0; k < takes.size(); ++k) {
            EXPECT_GT(takes[k].copies.heights(), 1.5)
                << "take " << k + 1 << " does not hold the input's copy";
            EXPECT_LE(takes[k].copies.apart(), MostApart) << "take " << k + 1;
        }
        return;
    }
    FAIL() << "the sound output ran out of sound during a take in each of " << Tries
           << " tries: the input's copy cannot be compared";
}

// On PulseAudio the program's own small pieces, and streams that buffer as much as a desktop's
// often do (the sink then renders 15 ms ahead of what is heard, and the input's copy comes tens of
// milliseconds late unless the recording places it). On PipeWire, a graph that runs in PipeWire's
// own default cycles of 1024 frames, as where another program asked for its default latency (its
// monitors hand their sound on a cycle late, 21 ms).
INSTANTIATE_TEST_SUITE_P(SoundInput, SoundInputAlignment,
                         ::testing::Values(Setup{SoundServer::Kind::PulseAudio, ""},
                                           Setup{SoundServer::Kind::PulseAudio, "60"},
                                           Setup{SoundServer::Kind::PipeWire, "", 1024}),
                         [](const ::testing::TestParamInfo<Setup>& setup) {
                             return NameOf(setup.param);
                         });

class SoundInputAfterAStall : public ::testing::TestWithParam<SoundServer::Kind> {};

// A program stopped for a moment while it records (a busy machine, or stopped) finds what its
// input captured meanwhile still there, and the take goes on lining up, as do the takes after
// it: the test above runs in a process of its own, stopped for a second and a half in its first
// take with the input. Tried again, a bounded number of times, when load made the output run out
// of sound after the stall.
TEST_P(SoundInputAfterAStall, TheTakeAndTheTakesAfterItStillLineUp) {
    const std::string filter =
        "--gtest_filter=SoundInput/SoundInputAlignment.*/" +
        (GetParam() == SoundServer::Kind::PipeWire ? std::string("PipeWire_Quantum1024")
                                                   : std::string("PulseAudio_OwnPieces"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(StalledVariable), QStringLiteral("1"));
    for (int attempt = 1; attempt <= Tries; ++attempt) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                    {QString::fromStdString(filter)});
        ASSERT_TRUE(child.waitForStarted()) << child.errorString().toStdString();
        QByteArray output;
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!output.contains(TakeStartedMark) && child.state() == QProcess::Running &&
               std::chrono::steady_clock::now() < deadline) {
            child.waitForReadyRead(20);
            output += child.readAll();
        }
        ASSERT_TRUE(output.contains(TakeStartedMark)) << output.toStdString();
        const auto pid = static_cast<pid_t>(child.processId());
        std::this_thread::sleep_for(100ms);
        ::kill(pid, SIGSTOP);
        std::this_thread::sleep_for(1500ms);
        ::kill(pid, SIGCONT);
        ASSERT_TRUE(child.waitForFinished(120000)) << output.toStdString();
        output += child.readAll();
        std::printf("%s", output.constData());
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
        ASSERT_FALSE(output.contains("[  SKIPPED ]"));
        if (output.contains(LoadMark))
            continue;
        EXPECT_EQ(child.exitCode(), 0) << "a take after the stall did not line up";
        return;
    }
    FAIL() << "the output ran out of sound after the stall in each of " << Tries << " tries";
}

INSTANTIATE_TEST_SUITE_P(SoundInput, SoundInputAfterAStall,
                         ::testing::ValuesIn(SoundServer::kAllKinds), SoundServer::KindName());

} // namespace
} // namespace orvante
