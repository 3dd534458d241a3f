#include "DesktopTest.h"
#include "ScreenPlaces.h"
#include "files/ScoreFile.h"
#include "score/PitchGrid.h"
#include "score/Score.h"
#include "support/JackServer.h"
#include "support/MidiFileBuilder.h"
#include "support/MonitorRecording.h"
#include "support/PulseServer.h"
#include "support/SignalAnalysis.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cmath>

namespace orvante::e2e {
namespace {

using namespace orvante::test;

constexpr double kRate = PulseServer::kRate;

// Devices and files that come and go, with the built program: a MIDI server that stops while
// its port is chosen, a MIDI file whose last note-off lies on its final tick, and the recording's
// default name after a score was opened from the command line.
class DevicesAndFilesTest : public DesktopTest {
protected:
    // A score of `columns` columns with voice 1 on every other one, written where `path` says.
    static bool writeScore(const QString& path, int columns) {
        Score score;
        score.AddColumns(columns - score.NoteCount());
        for (int column = 1; column <= columns; column += 2) {
            score.setHeadTop(1, column, PitchGrid::HeadTopOf(9));
        }
        QFile file(path);
        return file.open(QIODevice::WriteOnly) &&
               file.write(ScoreFileBytes(BuildScoreLines(score, columns))) > 0;
    }

    std::optional<MainWindowPlaces> startWith(const QString& file) {
        startProgram({QStringLiteral("--start-wait"), QStringLiteral("200"), file});
        const auto main = m_xdo->waitForWindow(mainWindowPattern(), kWindowTimeoutMs);
        const auto geometry = main ? m_xdo->geometry(*main) : std::nullopt;
        return geometry ? std::optional<MainWindowPlaces>(*geometry) : std::nullopt;
    }

    // Drops the MIDI device list down and chooses the first entry starting with `start`, by
    // typing it as a user may.
    bool chooseDevice(const MainWindowPlaces& places, const QString& start) {
        if (!m_xdo->click(places.deviceList())) {
            return false;
        }
        QThread::msleep(500);
        return m_xdo->type(start) && m_xdo->key(QStringLiteral("Return"));
    }

    // Waits at most `timeoutMs` for the process to have written `text`; everything it wrote.
    static bool waitForOutput(QProcess& process, QByteArray* seen, const QByteArray& text,
                              int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (!seen->contains(text) && clock.elapsed() < timeoutMs) {
            process.waitForReadyRead(100);
            *seen += process.readAllStandardOutput();
        }
        return seen->contains(text);
    }

    // The frame of the monitor's recording that sounded at steady-clock time `seconds`.
    static std::size_t frameAt(const MonitorRecording& monitor, double seconds) {
        const double at = (seconds - monitor.frameZeroSeconds().value_or(seconds)) * kRate;
        return static_cast<std::size_t>(std::max(0.0, at));
    }

    void exitWithToolbar(const MainWindowPlaces& places) {
        ASSERT_TRUE(m_xdo->click(places.toolbarButton(7)));
        ProgramRun& program = *m_runs.front();
        ASSERT_TRUE(program.waitForExit(kExitTimeoutMs)) << "Exit did not end the program";
        EXPECT_TRUE(program.exitedNormally()) << "the program died";
        EXPECT_EQ(program.exitCode(), 0);
    }
};

// The JACK server stops while the program sends to a port on it: choosing another device, Play,
// Stop, Play Note C4 and Exit all go on as before (the program once died of SIGPIPE here).
TEST_F(DevicesAndFilesTest, JackServerStopsWhileItsPortIsChosenAndTheProgramGoesOn) {
    JackServer jack; // the programs started from here on find it as their default server
    ASSERT_TRUE(jack.running()) << jack.log().toStdString();
    QProcess device; // a receiving client; killed by its destructor on every path
    device.start(QStringLiteral(MIDI_RECEIVER), {QStringLiteral("device")});
    QByteArray received;
    ASSERT_TRUE(waitForOutput(device, &received, "ready", 10000));
    startSoundServer();
    const QString score = m_home.filePath(QStringLiteral("out/tune.sng"));
    ASSERT_TRUE(writeScore(score, 24));
    const auto places = startWith(score);
    ASSERT_TRUE(places.has_value()) << "the main window did not appear";

    // "MIDI Drivers", the receiver's port; Play Note C4 (Play menu, item 2) reaches it.
    ASSERT_TRUE(m_xdo->click(places->deviceOption()));
    ASSERT_TRUE(chooseDevice(*places, QStringLiteral("device")));
    ASSERT_TRUE(chooseFromMenu(*places, 1, 2));
    ASSERT_TRUE(waitForOutput(device, &received, "event 90 3c 7f", 5000))
        << "the receiver's port was not chosen: " << received.toStdString();

    jack.terminate();
    ASSERT_TRUE(chooseDevice(*places, QStringLiteral("Built")));
    ProgramRun& program = *m_runs.front();
    ASSERT_FALSE(program.waitForExit(1000))
        << "the program ended when another device was chosen: "
        << (program.exitedNormally() ? "exit code " : "signal ") << program.exitCode();

    MonitorRecording monitor(*m_sound);
    ASSERT_TRUE(monitor.isRecording()) << monitor.error().toStdString();
    QThread::msleep(300);
    const double playAt = MonitorRecording::nowSeconds();
    ASSERT_TRUE(m_xdo->click(places->toolbarButton(2)));
    QThread::msleep(1000);
    const double stopAt = MonitorRecording::nowSeconds();
    ASSERT_TRUE(m_xdo->click(places->toolbarButton(3)));
    QThread::msleep(1200);
    const double c4At = MonitorRecording::nowSeconds();
    ASSERT_TRUE(chooseFromMenu(*places, 1, 2));
    QThread::msleep(1000);
    monitor.stop();
    ASSERT_FALSE(program.waitForExit(0))
        << "the program ended: " << (program.exitedNormally() ? "exit code " : "signal ")
        << program.exitCode();

    const std::vector<float> mono = ChannelOf(monitor.samples());
    const std::size_t play = frameAt(monitor, playAt);
    const std::size_t stop = frameAt(monitor, stopAt);
    const std::size_t c4 = frameAt(monitor, c4At);
    EXPECT_GT(Peak(mono, play, stop), 0.05) << "Play was not heard";
    // Stop silences at once; what is left has died away long before Play Note C4.
    EXPECT_LT(Peak(mono, stop + static_cast<std::size_t>(0.8 * kRate), c4), 0.005)
        << "the score went on after Stop";
    const auto onset = FindOnset(mono, 0.01, c4, 16);
    ASSERT_TRUE(onset.has_value()) << "Play Note C4 was not heard";
    const auto pitch = EstimatePitch(mono, kRate, *onset + static_cast<std::size_t>(0.05 * kRate),
                                     static_cast<std::size_t>(0.1 * kRate));
    ASSERT_TRUE(pitch.has_value());
    EXPECT_NEAR(*pitch, 261.63, 261.63 * 0.03);

    exitWithToolbar(*places);
    device.kill();
    device.waitForFinished(5000);
}

// A MIDI file named on the command line whose last note-off lies on its End of Track's tick:
// Play sounds the note for its second, and then it ends (it once sounded on until Stop).
TEST_F(DevicesAndFilesTest, MidiFileNoteOffOnTheFinalTickEndsTheNote) {
    startSoundServer();
    MidiFileBuilder builder(480);
    const int track = builder.addTrack();
    builder.message(track, 0, 0xC0, 16); // an organ: it holds its level until released
    builder.message(track, 0, 0x90, 60, 100);
    builder.message(track, 960, 0x80, 60, 0); // and the End of Track on the same tick
    const QString file = m_home.filePath(QStringLiteral("out/held.mid"));
    ASSERT_TRUE(builder.write(file, 0));
    const auto places = startWith(file);
    ASSERT_TRUE(places.has_value()) << "the main window did not appear";

    MonitorRecording monitor(*m_sound);
    ASSERT_TRUE(monitor.isRecording()) << monitor.error().toStdString();
    const double playAt = MonitorRecording::nowSeconds();
    ASSERT_TRUE(m_xdo->click(places->toolbarButton(2)));
    QThread::msleep(3000);
    monitor.stop();

    const std::vector<float> mono = ChannelOf(monitor.samples());
    const auto onset = FindOnset(mono, 0.01, frameAt(monitor, playAt), 16);
    ASSERT_TRUE(onset.has_value()) << "the file was not heard";
    const auto at = [&](double seconds) {
        return *onset + static_cast<std::size_t>(seconds * kRate);
    };
    ASSERT_GT(mono.size(), at(2.0));
    const double held = Rms(mono, at(0.3), at(0.8));
    const double after = Rms(mono, at(1.5), at(2.0));
    const double fallDb = 20.0 * std::log10(std::max(after, 1e-9) / held);
    std::cout << "[ figures  ] level half a second after the file's end: " << fallDb << " dB\n";
    EXPECT_LT(fallDb, -40.0) << "the note sounded on after the file's end";

    exitWithToolbar(*places);
}

// A score opened from the command line shows its name in capitals; the recording window's
// default name lies in the score's real folder, so Start records there.
TEST_F(DevicesAndFilesTest, DefaultRecordingNameAfterOpeningAScoreRecordsBesideIt) {
    const QString folder = m_home.filePath(QStringLiteral("My Songs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString score = QDir(folder).filePath(QStringLiteral("mySong.sng"));
    ASSERT_TRUE(writeScore(score, 8));
    const auto places = startWith(score);
    ASSERT_TRUE(places.has_value()) << "the main window did not appear";

    const auto record = openRecordWindow(*places);
    ASSERT_TRUE(record.has_value()) << "the recording window did not appear";
    ASSERT_TRUE(m_xdo->click(centreOf(record->topLeft(), RecordPlaces::kStartStop)));
    // The score plays to its end and the take saves itself under the default name.
    const QString take = QDir(folder).filePath(QStringLiteral("MYSONG.WAV"));
    EXPECT_TRUE(waitForFile(take, kFileTimeoutMs)) << "no recording in " << folder.toStdString();
    EXPECT_FALSE(QDir(m_home.path()).exists(QStringLiteral("MY SONGS")));

    exitWithToolbar(*places);
}

} // namespace
} // namespace orvante::e2e
