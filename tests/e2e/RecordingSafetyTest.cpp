#include "DesktopTest.h"
#include "ScreenPlaces.h"
#include "support/SignalAnalysis.h"
#include "support/WavFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cmath>
#include <csignal>
#include <numbers>

namespace orvante::e2e {
namespace {

using namespace orvante::test;

// What the takes record: a WAV of twelve steady tones, half a second each, all different, so a
// take's samples say which part of it they hold.
constexpr double kStepSeconds = 0.5;
constexpr int kSteps = 12;
double StepHz(int step) {
    return 300.0 + 150.0 * step;
}

class RecordingSafetyTest : public DesktopTest {
protected:
    // Writes the tone steps (44.1 kHz, 16-bit stereo) and names them in the main window's file
    // box, so that a take plays and records them.
    bool nameToneSteps(const MainWindowPlaces& places) {
        constexpr int rate = 44100;
        const auto frames = static_cast<std::size_t>(kSteps * kStepSeconds * rate);
        std::vector<float> stereo(frames * 2);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            const int step = static_cast<int>(t / kStepSeconds);
            const auto v =
                static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * StepHz(step) * t));
            stereo[2 * i] = v;
            stereo[2 * i + 1] = v;
        }
        // ".Wav": a WAV for Play and Record, not one of the names the recording window keeps
        // from being recorded over (".wav", ".WAV").
        const QString source = m_home.filePath(QStringLiteral("steps.Wav"));
        return WriteWav(source, rate, 2, 16, stereo) &&
               m_xdo->replaceText(places.fileNameBox(), source);
    }

    // The take holds the tone steps from where its sound begins: each whole step in it has its
    // own frequency. Returns how many whole steps it holds (-1 when it holds no sound).
    static int checkToneSteps(const WavFile& take) {
        const std::vector<float> mono = ChannelOf(take.samples);
        const double rate = take.samplesPerSecond;
        const std::optional<std::size_t> begin = FindOnset(mono, 0.05);
        if (!begin)
            return -1;
        const auto stepFrames = static_cast<std::size_t>(kStepSeconds * rate);
        int whole = 0;
        for (int step = 0; step < kSteps; ++step) {
            const std::size_t from = *begin + static_cast<std::size_t>(step) * stepFrames;
            if (from + stepFrames > mono.size())
                break;
            // The middle of the step, clear of where the tones change.
            const double hz =
                ZeroCrossingFrequency(mono, rate, from + stepFrames / 5, from + stepFrames * 4 / 5);
            EXPECT_NEAR(hz, StepHz(step), StepHz(step) * 0.02) << "step " << step;
            EXPECT_NEAR(Rms(mono, from + stepFrames / 5, from + stepFrames * 4 / 5),
                        0.5 / std::numbers::sqrt2, 0.1)
                << "step " << step;
            ++whole;
        }
        return whole;
    }

    // Waits at most `timeoutMs` for a file to grow by `bytes` from its size now.
    static bool waitForGrowth(const QString& path, qint64 bytes, int timeoutMs) {
        const qint64 from = QFileInfo(path).size();
        QElapsedTimer clock;
        clock.start();
        while (QFileInfo(path).size() < from + bytes) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QThread::msleep(50);
        }
        return true;
    }
};

// A take killed mid-way (kill -9: nothing of the program runs) is still a playable WAV holding
// what was recorded up to about a second before, sample for sample; the next start says where it
// is, once.
TEST_F(RecordingSafetyTest, AKilledTakeIsLeftPlayableAndTheNextStartSaysWhereOnce) {
    const auto placed = startAndPlaceMainWindow();
    ASSERT_TRUE(placed.has_value()) << "the main window did not appear";
    const MainWindowPlaces& places = *placed;
    ASSERT_TRUE(nameToneSteps(places));

    ASSERT_TRUE(QDir(m_home.path()).mkpath(QStringLiteral("out")));
    const QString target = m_home.filePath(QStringLiteral("out/cut take.WAV"));
    const auto record = openRecordWindow(places);
    ASSERT_TRUE(record.has_value()) << "the recording window did not appear";
    ASSERT_TRUE(m_xdo->replaceText(centreOf(record->topLeft(), RecordPlaces::kFileBox), target));
    QElapsedTimer sinceStart;
    ASSERT_TRUE(m_xdo->click(centreOf(record->topLeft(), RecordPlaces::kStartStop)));
    sinceStart.start();

    // The take grows in a WAV of its own beside the target.
    const QString partial = target + QStringLiteral(".partial.wav");
    ASSERT_TRUE(waitForFile(partial, kFileTimeoutMs)) << "no growing file beside the target";
    QThread::msleep(3000);
    m_runs.front()->killHard();
    const double recorded = static_cast<double>(sinceStart.elapsed()) / 1000.0;
    ASSERT_TRUE(m_runs.front()->waitForExit(kExitTimeoutMs));
    EXPECT_FALSE(QFileInfo::exists(target));

    const auto wav = ReadWav(partial);
    ASSERT_TRUE(wav.has_value()) << "the file a kill left is no valid WAV";
    // The format the window opens on: 11,025 Hz, 16 bits, stereo.
    EXPECT_EQ(wav->samplesPerSecond, 11025);
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->bitsPerSample, 16);
    EXPECT_EQ(wav->dataSize, wav->frames() * 4u);
    EXPECT_EQ(wav->riffSize, 36u + wav->dataSize);
    const double seconds = static_cast<double>(wav->frames()) / 11025.0;
    // Everything up to about a second before the kill (the start itself takes a moment).
    EXPECT_GT(seconds, recorded - 1.5) << "recorded for " << recorded << " s";
    EXPECT_LE(seconds, recorded + 0.1);
    // The header tells of all but the last second of what is in the file.
    const qint64 unheaded = QFileInfo(partial).size() - 44 - wav->dataSize;
    EXPECT_GE(unheaded, 0);
    EXPECT_LT(unheaded, 11025 * 4 * 1.2);
    // And what it holds is what played: the tone steps from the start, each in its place.
    EXPECT_GE(checkToneSteps(*wav), static_cast<int>((recorded - 1.5) / kStepSeconds) - 1)
        << "recorded for " << recorded << " s";

    // The next start says where the take is, in a message of its own.
    const QString message = exactName(QStringLiteral("ORVANTE"));
    ASSERT_NE(startAndWaitForMainWindow(), 0u);
    ASSERT_TRUE(m_xdo->waitForWindow(message, kWindowTimeoutMs).has_value())
        << "no message about the cut-off take";
    ASSERT_TRUE(m_xdo->key(QStringLiteral("Return")));
    EXPECT_TRUE(QFileInfo::exists(partial)) << "the take was removed";
    ASSERT_TRUE(m_xdo->click(places.toolbarButton(7)));
    ASSERT_TRUE(m_runs.back()->waitForExit(kExitTimeoutMs));

    // Once: the start after that says nothing. Its recording window opening shows that the
    // program is past its start-up, where the message comes (which would keep the window from
    // opening until answered).
    const auto placedAgain = startAndPlaceMainWindow();
    ASSERT_TRUE(placedAgain.has_value()) << "the main window did not appear";
    EXPECT_TRUE(openRecordWindow(*placedAgain).has_value()) << "the recording window did not open";
    EXPECT_TRUE(m_xdo->visibleWindows(message).isEmpty()) << "told again";
}

// Logout, shutdown or kill (SIGTERM) while a take records, with the sound device open: the take is
// saved whole under its name before the program ends, as Exit saves it, and holds what played.
TEST_F(RecordingSafetyTest, ASignalDuringATakeSavesItBeforeTheProgramEnds) {
    startSoundServer();
    const auto placed = startAndPlaceMainWindow();
    ASSERT_TRUE(placed.has_value()) << "the main window did not appear";
    const MainWindowPlaces& places = *placed;
    ASSERT_TRUE(nameToneSteps(places));

    const QString target = m_home.filePath(QStringLiteral("signalled.WAV"));
    const auto record = openRecordWindow(places);
    ASSERT_TRUE(record.has_value()) << "the recording window did not appear";
    ASSERT_TRUE(m_xdo->replaceText(centreOf(record->topLeft(), RecordPlaces::kFileBox), target));
    ASSERT_TRUE(m_xdo->click(centreOf(record->topLeft(), RecordPlaces::kStartStop)));
    QElapsedTimer sinceStart;
    sinceStart.start();
    const QString partial = target + QStringLiteral(".partial.wav");
    ASSERT_TRUE(waitForFile(partial, kFileTimeoutMs)) << "no growing file beside the target";
    // Two seconds of sound (11,025 frames of four bytes a second) written: the take runs.
    ASSERT_TRUE(waitForGrowth(partial, 2 * 11025 * 4, kFileTimeoutMs)) << "the take does not grow";

    ProgramRun& program = *m_runs.front();
    ASSERT_EQ(::kill(static_cast<pid_t>(program.pid()), SIGTERM), 0);
    const double recorded = static_cast<double>(sinceStart.elapsed()) / 1000.0;
    ASSERT_TRUE(program.waitForExit(kExitTimeoutMs))
        << "the signal did not end the program; its threads:\n"
        << program.threadStacks().toStdString();
    EXPECT_TRUE(program.exitedNormally());
    EXPECT_EQ(program.exitCode(), 0);

    EXPECT_FALSE(QFileInfo::exists(partial)) << "the take was left unfinished";
    const auto wav = ReadWav(target);
    ASSERT_TRUE(wav.has_value()) << "the take was not saved under its name";
    EXPECT_EQ(wav->samplesPerSecond, 11025);
    EXPECT_EQ(wav->dataSize, wav->frames() * 4u);
    EXPECT_EQ(wav->riffSize, 36u + wav->dataSize);
    // All of it, up to the signal (the start itself takes a moment).
    const double seconds = static_cast<double>(wav->frames()) / 11025.0;
    EXPECT_GT(seconds, recorded - 1.0) << "recorded for " << recorded << " s";
    EXPECT_LE(seconds, recorded + 1.0);
    EXPECT_GE(checkToneSteps(*wav), static_cast<int>((recorded - 1.0) / kStepSeconds) - 1)
        << "recorded for " << recorded << " s";
}

// The main window closed while a take records: the recording window stays and the take goes on;
// Stop saves all of it, and the program ends when the recording window closes.
TEST_F(RecordingSafetyTest, ATakeOutlivesTheClosedMainWindowAndTheLastWindowEndsTheProgram) {
    WindowId main = 0;
    const auto placed = startAndPlaceMainWindow(&main);
    ASSERT_TRUE(placed.has_value()) << "the main window did not appear";
    const MainWindowPlaces& places = *placed;

    const QString target = m_home.filePath(QStringLiteral("outlived.WAV"));
    const auto record = openRecordWindow(places);
    ASSERT_TRUE(record.has_value()) << "the recording window did not appear";
    const QList<WindowId> recordWindows =
        m_xdo->visibleWindows(exactName(QStringLiteral("Recording Studio")));
    ASSERT_EQ(recordWindows.size(), 1);
    ASSERT_TRUE(m_xdo->replaceText(centreOf(record->topLeft(), RecordPlaces::kFileBox), target));
    ASSERT_TRUE(m_xdo->click(centreOf(record->topLeft(), RecordPlaces::kStartStop)));
    QElapsedTimer sinceStart;
    sinceStart.start();
    ASSERT_TRUE(waitForFile(target + QStringLiteral(".partial.wav"), kFileTimeoutMs));

    ASSERT_TRUE(m_x->requestClose(main));
    QElapsedTimer waited;
    waited.start();
    while (!m_xdo->visibleWindows(mainWindowPattern()).isEmpty() && waited.elapsed() < 10000) {
        QThread::msleep(100);
    }
    ASSERT_TRUE(m_xdo->visibleWindows(mainWindowPattern()).isEmpty())
        << "the main window did not close";
    // A second of sound written after that: the program is well past the close.
    EXPECT_TRUE(waitForGrowth(target + QStringLiteral(".partial.wav"), 11025 * 4, kFileTimeoutMs))
        << "the take stopped growing with the main window";
    ASSERT_TRUE(m_runs.front()->isRunning()) << "the program ended with the main window";
    ASSERT_EQ(m_xdo->visibleWindows(exactName(QStringLiteral("Recording Studio"))).size(), 1)
        << "the recording window went with the main window";

    // Stop (the same button) saves the whole take, main window or not.
    ASSERT_TRUE(m_xdo->click(centreOf(record->topLeft(), RecordPlaces::kStartStop)));
    const double recorded = static_cast<double>(sinceStart.elapsed()) / 1000.0;
    ASSERT_TRUE(waitForFile(target, kFileTimeoutMs)) << "Stop saved nothing";
    QThread::msleep(500); // the rename is the last step: the file is complete once it is there
    const auto wav = ReadWav(target);
    ASSERT_TRUE(wav.has_value()) << "the saved take is no valid WAV";
    EXPECT_EQ(wav->samplesPerSecond, 11025);
    EXPECT_EQ(wav->dataSize, wav->frames() * 4u);
    const double seconds = static_cast<double>(wav->frames()) / 11025.0;
    // From Start to Stop, less the moments each click takes to arrive.
    EXPECT_GT(seconds, recorded - 1.5) << "recorded for " << recorded << " s";
    EXPECT_LE(seconds, recorded + 0.1);
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".partial.wav")));
    EXPECT_TRUE(m_runs.front()->isRunning());

    // The last window closes: the program ends, normally.
    ASSERT_TRUE(m_x->requestClose(recordWindows.front()));
    ASSERT_TRUE(m_runs.front()->waitForExit(kExitTimeoutMs)) << "the program did not end";
    EXPECT_TRUE(m_runs.front()->exitedNormally());
    EXPECT_EQ(m_runs.front()->exitCode(), 0);
}

} // namespace
} // namespace orvante::e2e
