#include "DesktopTest.h"
#include "ScreenPlaces.h"
#include "support/WavFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace orvante::e2e {
namespace {

using namespace orvante::test;

class RecordingSafetyTest : public DesktopTest {};

// A take killed mid-way (kill -9: nothing of the program runs) is still a playable WAV holding
// everything up to about a second before; the next start says where it is, once, after it has
// offered back the score the kill left unsaved.
TEST_F(RecordingSafetyTest, AKilledTakeIsLeftPlayableAndTheNextStartSaysWhereOnce) {
    const auto placed = startAndPlaceMainWindow();
    ASSERT_TRUE(placed.has_value()) << "the main window did not appear";
    const MainWindowPlaces& places = *placed;
    // A note: the score is unsaved too when the kill comes.
    ASSERT_TRUE(m_xdo->click(places.note(1, 3, 6)));
    ASSERT_TRUE(waitForFile(stateFolder() + QStringLiteral("/unsaved-score"), kFileTimeoutMs));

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

    // The next start asks about the score (Return restores it), then says where the take is,
    // in a message of its own.
    const QString message = exactName(QStringLiteral("ORVANTE"));
    ASSERT_NE(startAndWaitForMainWindow(), 0u);
    ASSERT_TRUE(m_xdo->waitForWindow(message, kWindowTimeoutMs).has_value())
        << "no question about the unsaved score";
    const QList<WindowId> question = m_xdo->visibleWindows(message);
    ASSERT_TRUE(m_xdo->key(QStringLiteral("Return")));
    QElapsedTimer waited;
    waited.start();
    auto another = [&] {
        for (const WindowId window : m_xdo->visibleWindows(message)) {
            if (!question.contains(window)) {
                return true;
            }
        }
        return false;
    };
    while (!another() && waited.elapsed() < kWindowTimeoutMs) {
        QThread::msleep(100);
    }
    ASSERT_TRUE(another()) << "no message about the cut-off take";
    ASSERT_TRUE(m_xdo->key(QStringLiteral("Return")));
    EXPECT_TRUE(QFileInfo::exists(partial)) << "the take was removed";
    ASSERT_TRUE(m_xdo->click(places.toolbarButton(7)));
    ASSERT_TRUE(m_runs.back()->waitForExit(kExitTimeoutMs));

    // Once: the start after that says nothing.
    ASSERT_NE(startAndWaitForMainWindow(), 0u);
    QThread::msleep(1500);
    EXPECT_TRUE(m_xdo->visibleWindows(message).isEmpty()) << "told again";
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
    QThread::msleep(2000);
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
