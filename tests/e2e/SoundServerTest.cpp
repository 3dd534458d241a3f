#include "support/SoundServer.h"

#include "DesktopTest.h"
#include "ScreenPlaces.h"
#include "files/ScoreFile.h"
#include "support/MonitorRecording.h"
#include "support/SignalAnalysis.h"
#include "support/WavFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <iostream>
#include <vector>

namespace orvante::e2e {
namespace {

using namespace orvante::test;

// Scores of columns of 75 ms each at the start-up tempo (150 x (0.49 + 0.01)), voice 1 playing
// on some of them, at least eight columns (600 ms) apart, so each note's release has died away
// before the next starts.
constexpr double kColumnSeconds = 0.075;
constexpr double kRate = SoundServer::kRate;
// Tries of a case whose run the program itself reports spoiled by the machine's load.
constexpr int kTries = 3;
// How far an onset may lie from its ideal time: the synthesizer's block of 64 frames.
constexpr double kOnsetLimit = 0.0015;
using Kind = SoundServer::Kind;
// A square-wave lead: it speaks at once, so its onset is sharp.
constexpr int kSquareLead = 80;

struct ScoreLayout {
    const char* name;
    int columns;
    std::vector<int> notes; // the columns voice 1 plays on
};

// 200 columns with a note on every eighth; and notes around a rest of 4.8 s, long enough for the
// idle output to pause in the middle of the playing.
const ScoreLayout kSteadyNotes{"SteadyNotes", 200, [] {
                                   std::vector<int> notes;
                                   for (int column = 1; column <= 200; column += 8)
                                       notes.push_back(column);
                                   return notes;
                               }()};
const ScoreLayout kLongRest{"LongRest", 120, {1, 9, 17, 25, 89, 97, 105, 113}};

QString writeScore(const QString& path, const ScoreLayout& layout) {
    QStringList lines{QString::fromLatin1(kScoreHeader.data(), kScoreHeader.size())};
    for (int column = 1; column <= layout.columns; ++column) {
        const bool note =
            std::find(layout.notes.begin(), layout.notes.end(), column) != layout.notes.end();
        lines << (note ? QStringLiteral("9,0.49,-3,0.49,-3,0.49,-3,0.49,")
                       : QStringLiteral("0,0.49,0,0.49,0,0.49,0,0.49,"));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write(ScoreFileBytes(lines));
    return path;
}

// Where each note starts: the first sample above `threshold` after at least `quiet` samples at
// or below it.
std::vector<std::size_t> onsets(const std::vector<float>& mono, float threshold,
                                std::size_t quiet) {
    std::vector<std::size_t> found;
    std::size_t lastLoud = 0;
    bool anyLoud = false;
    for (std::size_t i = 0; i < mono.size(); ++i) {
        if (std::fabs(mono[i]) <= threshold) {
            continue;
        }
        if (!anyLoud || i - lastLoud > quiet) {
            found.push_back(i);
        }
        lastLoud = i;
        anyLoud = true;
    }
    return found;
}

class SoundServerTest : public DesktopTest {
protected:
    // The program with the score loaded and voice 1 on `instrument` (the square lead unless
    // told); its main window's places.
    std::optional<MainWindowPlaces> startWithScore(const ScoreLayout& layout,
                                                   int instrument = kSquareLead) {
        const QString score = writeScore(m_home.filePath(QStringLiteral("out/onsets.sng")), layout);
        if (score.isEmpty()) {
            return std::nullopt;
        }
        startProgram({QStringLiteral("--start-wait"), QStringLiteral("200"), score});
        const auto main = m_xdo->waitForWindow(mainWindowPattern(), kWindowTimeoutMs);
        const auto geometry = main ? m_xdo->geometry(*main) : std::nullopt;
        if (!geometry) {
            return std::nullopt;
        }
        MainWindowPlaces places(*geometry);
        if (!m_xdo->replaceText(places.instrumentBox(1), QString::number(instrument))) {
            return std::nullopt;
        }
        return places;
    }

    // What the program said in its log, from byte `from` on, about sound it could not play on
    // time: a tick of its window's thread that came too late for the look-ahead (the machine gave
    // it no processor for that long), or a sound output that stopped taking sound or was lost.
    // Empty when it said nothing of the kind. A run it reports spoiled is tried again, a bounded
    // number of times: the report is the program's own, and a test that skipped on it would hide
    // the fault that makes it.
    QString soundTrouble(qsizetype from = 0) const {
        const QString log = QString::fromLocal8Bit(m_runs.back()->output().mid(from));
        QStringList found;
        for (const QString& line : log.split(QLatin1Char('\n'))) {
            if (line.contains(QStringLiteral("playback fell behind")) ||
                line.contains(QStringLiteral("The sound output was lost: ")) ||
                line.contains(QStringLiteral("The sound output stopped taking sound: "))) {
                found << line;
            }
        }
        return found.join(QLatin1Char('\n'));
    }
    qsizetype logSize() const { return m_runs.back()->output().size(); }

    // Whether the server holds the program's stream paused (corked); nullopt when it cannot tell.
    std::optional<bool> programStreamPaused() {
        QString listing;
        if (!m_sound->pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}, &listing)) {
            return std::nullopt;
        }
        if (!listing.contains(QStringLiteral("ORVANTE"))) {
            return std::nullopt;
        }
        return listing.contains(QStringLiteral("Corked: yes"));
    }

    // Whether the program's log holds `text`, waiting at most `timeoutMs`.
    bool waitForLog(const QString& text, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (!QString::fromLocal8Bit(m_runs.back()->output()).contains(text)) {
            if (clock.elapsed() > timeoutMs) {
                return false;
            }
            QThread::msleep(50);
        }
        return true;
    }
};

// A score on a server of a kind.
struct PlayedScore {
    ScoreLayout layout;
    Kind kind;
};

std::string NameOf(const PlayedScore& played) {
    return std::string(played.layout.name) + "_" + SoundServer::kindName(played.kind);
}

void PrintTo(const PlayedScore& played, std::ostream* out) {
    *out << NameOf(played);
}

// Where, in the onset errors of a playing (from its second note on), every onset from one note on
// sits the same amount off, by more than the limit but no more than one cycle of the server
// (512 frames at 48 kHz), while the notes before it are on time and those from it on are on time
// against each other, three notes at least: the note (1-based) and the amount. That is a cycle the
// server skipped, of the program's stream or of the recorder of its monitor, and no placement of
// the program's can make up for it; a program off note by note shows no such step.
struct CycleStep {
    std::size_t note;
    double seconds;
};
std::optional<CycleStep> OneServerCycleStep(const std::vector<double>& errors) {
    constexpr double kCycle = 512.0 / 48000.0;
    for (std::size_t from = 0; from < errors.size(); ++from) {
        const bool before =
            std::all_of(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(from),
                        [](double error) { return std::fabs(error) <= kOnsetLimit; });
        if (!before) {
            return std::nullopt;
        }
        if (errors.size() - from < 3) {
            return std::nullopt; // a note or two off is the program's, not a step
        }
        const auto [low, high] =
            std::minmax_element(errors.begin() + static_cast<std::ptrdiff_t>(from), errors.end());
        const double step = (*low + *high) / 2.0;
        if (*high - *low <= 2.0 * kOnsetLimit && std::fabs(step) > kOnsetLimit &&
            std::fabs(step) <= kCycle + kOnsetLimit) {
            return CycleStep{from + 2, step};
        }
    }
    return std::nullopt;
}

class PlayedScoreTest : public SoundServerTest,
                        public ::testing::WithParamInterface<PlayedScore> {};

// A score played from the window through the sound server, recorded at the server's sink: every
// onset lands within 1.5 ms (the synthesizer's 64-frame block) of its ideal time counted from
// the first, and the last has not drifted either. The first note sits on a block start and every
// other within half a block of its frame, so the blocks leave 0.73 ms at most. The notes after a
// rest of 4.8 s in the middle of the playing keep their time too (whether the output paused at
// the server in the rest is printed).
// A playing the program reports spoiled (its window's thread got no processor for longer than
// the look-ahead, or its output stopped taking sound), or one in which the server skipped a
// cycle (OneServerCycleStep), is played again, at most kTries times in all: no placement can
// hide that, and the test fails when every playing was spoiled.
TEST_P(PlayedScoreTest, ReachesTheServerOnTime) {
    const ScoreLayout& layout = GetParam().layout;
    startSoundServer(GetParam().kind);
    const auto places = startWithScore(layout);
    ASSERT_TRUE(places.has_value()) << "the main window did not come up with the score";
    QString trouble;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        const qsizetype logFrom = logSize();
        MonitorRecording monitor(*m_sound);
        ASSERT_TRUE(monitor.isRecording()) << monitor.error().toStdString();
        ASSERT_TRUE(m_xdo->click(places->toolbarButton(2)));
        const double seconds = (layout.notes.back() - layout.notes.front()) * kColumnSeconds + 1.5;
        std::optional<bool> pausedInTheRest;
        if (layout.notes.size() > 4 && layout.notes[4] - layout.notes[3] > 40) {
            // Well inside the rest: the last note before it has died away and two seconds passed.
            const double restAt = (layout.notes[3] - layout.notes.front()) * kColumnSeconds + 3.8;
            QThread::msleep(static_cast<unsigned long>(restAt * 1000));
            pausedInTheRest = programStreamPaused();
            QThread::msleep(static_cast<unsigned long>((seconds - restAt) * 1000));
        } else {
            QThread::msleep(static_cast<unsigned long>(seconds * 1000));
        }
        monitor.stop();
        trouble = soundTrouble(logFrom);
        if (!trouble.isEmpty()) {
            std::cout << "[ figures  ] playing " << attempt << " spoiled, as the program says:\n"
                      << trouble.toStdString() << '\n';
            continue;
        }

        const std::vector<float> mono = ChannelOf(monitor.samples());
        const double peak = Peak(mono);
        ASSERT_GT(peak, 0.05) << "nothing reached the server";
        if (pausedInTheRest) {
            std::cout << "[ figures  ] the output " << (*pausedInTheRest ? "paused" : "played on")
                      << " in the rest\n";
        }
        const std::vector<std::size_t> found =
            onsets(mono, static_cast<float>(0.1 * peak), static_cast<std::size_t>(0.2 * kRate));
        ASSERT_EQ(found.size(), layout.notes.size());
        std::vector<double> errors;
        for (std::size_t k = 1; k < found.size(); ++k) {
            const double at = static_cast<double>(found[k] - found[0]) / kRate;
            errors.push_back(at - (layout.notes[k] - layout.notes.front()) * kColumnSeconds);
        }
        if (const auto step = OneServerCycleStep(errors)) {
            std::cout << "[ figures  ] playing " << attempt << " spoiled: from note " << step->note
                      << " on every onset " << step->seconds * 1000.0
                      << " ms off, all on time against each other (a server cycle skipped)\n";
            trouble = QStringLiteral("one server cycle skipped in the middle of the playing");
            continue;
        }
        double worst = 0.0;
        for (std::size_t k = 0; k < errors.size(); ++k) {
            worst = std::max(worst, std::fabs(errors[k]));
            EXPECT_NEAR(errors[k], 0.0, kOnsetLimit) << "note " << k + 2;
        }
        std::cout << "[ figures  ] worst onset error " << worst * 1000.0 << " ms over "
                  << layout.columns << " columns (" << NameOf(GetParam()) << ")\n";
        return;
    }
    FAIL() << "every playing of " << kTries << " was spoiled; the last:\n" << trouble.toStdString();
}

// Both layouts on PulseAudio; the 200 columns on PipeWire.
INSTANTIATE_TEST_SUITE_P(SoundServerTest, PlayedScoreTest,
                         ::testing::Values(PlayedScore{kSteadyNotes, Kind::PulseAudio},
                                           PlayedScore{kLongRest, Kind::PulseAudio},
                                           PlayedScore{kSteadyNotes, Kind::PipeWire}),
                         [](const ::testing::TestParamInfo<PlayedScore>& played) {
                             return NameOf(played.param);
                         });

// How Play Note C4 is chosen: right after an earlier note, while the sound output is busy, or
// after the program has sat idle long enough for its output to pause; on a server of a kind.
enum class C4Moment { Awake, AfterIdlePause };

struct C4Case {
    C4Moment moment;
    Kind kind;
};

std::string NameOf(const C4Case& c4) {
    return std::string(c4.moment == C4Moment::Awake ? "Awake" : "AfterIdlePause") + "_" +
           SoundServer::kindName(c4.kind);
}

void PrintTo(const C4Case& c4, std::ostream* out) {
    *out << NameOf(c4);
}

class PlayNoteC4Test : public SoundServerTest, public ::testing::WithParamInterface<C4Case> {};

// Play Note C4 from the Play menu: the note sounds at the server's sink within 30 ms of the key
// that chose it, with the output busy and after it paused while the program sat idle. The key's
// moment and the recording share the steady clock (see MonitorRecording for how the recorder's
// own latency is left out). A try the program reports spoiled (its output stopped taking sound)
// is made again, at most kTries in all.
TEST_P(PlayNoteC4Test, SoundsAtTheSinkSoonAfterTheMenuChoice) {
    const C4Moment moment = GetParam().moment;
    startSoundServer(GetParam().kind);
    const WindowId main = startAndWaitForMainWindow();
    ASSERT_NE(main, 0u) << "the main window did not appear";
    const auto geometry = m_xdo->geometry(main);
    ASSERT_TRUE(geometry.has_value());
    const MainWindowPlaces places(*geometry);
    QString trouble;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        const qsizetype logFrom = logSize();
        MonitorRecording monitor(*m_sound);
        ASSERT_TRUE(monitor.isRecording()) << monitor.error().toStdString();
        if (moment == C4Moment::Awake) {
            // A note, then All Sound Off (item 4): the output is busy, and silent, when C4 comes.
            ASSERT_TRUE(openMenuAt(places, 1, 2));
            ASSERT_TRUE(m_xdo->key(QStringLiteral("Return")));
            QThread::msleep(400);
            ASSERT_TRUE(openMenuAt(places, 1, 4));
            ASSERT_TRUE(m_xdo->key(QStringLiteral("Return")));
            QThread::msleep(300);
            EXPECT_EQ(programStreamPaused(), std::optional<bool>(false));
        } else {
            // Idle since start-up (or the try before): the output pauses after two seconds, the
            // synthesizer sleeps.
            QThread::msleep(3500);
            EXPECT_EQ(programStreamPaused(), std::optional<bool>(true))
                << "the idle program's sound stream is not paused at the server";
        }
        ASSERT_TRUE(openMenuAt(places, 1, 2));
        QThread::msleep(300);
        const auto chosen = m_x->pressKey("Return");
        ASSERT_TRUE(chosen.has_value()) << "no XTEST on the display";
        QThread::msleep(800);
        monitor.stop();
        trouble = soundTrouble(logFrom);
        if (!trouble.isEmpty()) {
            std::cout << "[ figures  ] try " << attempt << " spoiled, as the program says:\n"
                      << trouble.toStdString() << '\n';
            continue;
        }

        const std::vector<float> mono = ChannelOf(monitor.samples());
        // Placed by what arrived after the key: an idle PipeWire sink may have left a gap before.
        const auto frameZero = monitor.frameZeroSecondsAfter(chosen->before);
        ASSERT_TRUE(frameZero.has_value());
        // Only what the sink played from the key on: an earlier note has died away by then.
        const double keyAt = (chosen->before - *frameZero) * kRate;
        ASSERT_GT(keyAt, 0.0);
        const auto keyFrame = static_cast<std::size_t>(keyAt);
        // Silent in the 2 ms up to the key (after it, the note may already sound: resuming from
        // an idle pause plays it within about a millisecond).
        const auto quietFrom =
            keyFrame - std::min(keyFrame, static_cast<std::size_t>(0.002 * kRate));
        EXPECT_LT(Peak(mono, quietFrom, keyFrame), 0.01)
            << "the sink was not silent when the key came";
        const auto onset = FindOnset(mono, 0.005, keyFrame, 16);
        ASSERT_TRUE(onset.has_value()) << "Play Note C4 was not heard";
        const double latency = (static_cast<double>(*onset) - keyAt) / kRate;
        std::cout << "[ figures  ] Play Note C4 heard " << latency * 1000.0 << " ms after the key "
                  << (moment == C4Moment::Awake ? "(output busy" : "(after an idle pause") << ", "
                  << SoundServer::kindName(GetParam().kind) << "), key sent within "
                  << (chosen->after - chosen->before) * 1000.0 << " ms\n";
        EXPECT_GT(latency, 0.0) << "heard before it was chosen: the clocks disagree";
        EXPECT_LT(latency, 0.030);
        const auto pitch =
            EstimatePitch(mono, kRate, *onset + static_cast<std::size_t>(0.05 * kRate),
                          static_cast<std::size_t>(0.1 * kRate));
        ASSERT_TRUE(pitch.has_value());
        EXPECT_NEAR(*pitch, 261.63, 261.63 * 0.03);
        return;
    }
    FAIL() << "every try of " << kTries << " was spoiled; the last:\n" << trouble.toStdString();
}

// Both moments on PulseAudio; on PipeWire the one that wakes a paused output.
INSTANTIATE_TEST_SUITE_P(SoundServerTest, PlayNoteC4Test,
                         ::testing::Values(C4Case{C4Moment::Awake, Kind::PulseAudio},
                                           C4Case{C4Moment::AfterIdlePause, Kind::PulseAudio},
                                           C4Case{C4Moment::AfterIdlePause, Kind::PipeWire}),
                         [](const ::testing::TestParamInfo<C4Case>& c4) {
                             return NameOf(c4.param);
                         });

class SoundServerKindTest : public SoundServerTest, public ::testing::WithParamInterface<Kind> {
protected:
    // The name the program gives its output on the test's server: the sink, and the server as
    // it calls itself.
    QString outputName() const {
        return QStringLiteral("%1 (%2)").arg(QLatin1String(SoundServer::kSink),
                                             m_sound->serverName());
    }
};

// The sound server killed in the middle of playback: the program goes on with its own clock and
// says what was lost, naming the server as it calls itself; Stop works, and the next Play after
// the server is back sounds through it. (A playing the program reports spoiled before the kill is
// made again, at most kTries in all.)
TEST_P(SoundServerKindTest, ServerKilledMidPlaybackTheProgramGoesOnAndPlayUsesItAgain) {
    startSoundServer(GetParam());
    const auto places = startWithScore(kSteadyNotes);
    ASSERT_TRUE(places.has_value()) << "the main window did not come up with the score";
    QString trouble;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        const qsizetype logFrom = logSize();
        ASSERT_TRUE(m_xdo->click(places->toolbarButton(2)));
        QThread::msleep(1500);
        trouble = soundTrouble(logFrom);
        if (trouble.isEmpty()) {
            break;
        }
        std::cout << "[ figures  ] playing " << attempt << " spoiled, as the program says:\n"
                  << trouble.toStdString() << '\n';
        ASSERT_TRUE(m_xdo->click(places->toolbarButton(3))); // Stop
        QThread::msleep(500);
    }
    ASSERT_TRUE(trouble.isEmpty()) << "every playing of " << kTries << " was spoiled; the last:\n"
                                   << trouble.toStdString();
    m_sound->killHard();
    const QString lost = QStringLiteral("The sound output was lost: %1.").arg(outputName());
    EXPECT_TRUE(waitForLog(lost, 5000)) << "no \"" << lost.toStdString() << "\" in the log:\n"
                                        << m_runs.back()->output().toStdString();
    ASSERT_TRUE(m_xdo->click(places->toolbarButton(3))); // Stop

    ASSERT_TRUE(m_sound->restart()) << m_sound->error().toStdString();
    MonitorRecording monitor(*m_sound);
    ASSERT_TRUE(monitor.isRecording()) << monitor.error().toStdString();
    ASSERT_TRUE(m_xdo->click(places->toolbarButton(2)));
    EXPECT_TRUE(
        waitForLog(QStringLiteral("The sound output is back: %1.").arg(outputName()), 5000));
    QThread::msleep(2000);
    const std::size_t beforeStop = monitor.frames();
    ASSERT_TRUE(m_xdo->click(places->toolbarButton(3)));
    QThread::msleep(1500);
    monitor.stop();
    const std::vector<float> mono = ChannelOf(monitor.samples());
    EXPECT_GT(Peak(mono, 0, beforeStop), 0.05) << "the second Play was not heard";
    // Stopped: at most the release of the last note, then silence.
    EXPECT_LT(Peak(mono, beforeStop + static_cast<std::size_t>(0.8 * kRate)), 0.001);

    ASSERT_TRUE(m_xdo->click(places->toolbarButton(7))); // Exit
    ProgramRun& program = *m_runs.back();
    ASSERT_TRUE(program.waitForExit(kExitTimeoutMs)) << "Exit did not end the program";
    EXPECT_EQ(program.exitCode(), 0);
}

// A recording made through the recording window with "Record Sound Input" checked, where the
// desktop's default input is the monitor of the sink the program plays into: the take holds what
// the program played twice, once from its own mix and once as the input heard it, and the two
// copies line up within 5 ms, whichever comes first. What it plays is a WAV file of a burst of
// white noise, named in the file-name box with ".Wav" (the recording window refuses a name ending
// in ".wav" or ".WAV"; any other WAV name the recording's start plays): a copy of the burst stands
// out in a cross-correlation at its own lag only. A take the program reports spoiled (its output
// stopped taking sound, or playback fell behind) is made again, at most kTries in all.
TEST_P(SoundServerKindTest, RecordSoundInputLinesTheInputUpWithWhatTheProgramPlays) {
    startSoundServer(GetParam());
    // A listener keeps the null sink running, as a sound card would.
    MonitorRecording monitor(*m_sound);
    ASSERT_TRUE(monitor.isRecording()) << monitor.error().toStdString();

    constexpr int rate = SoundServer::kRate;
    const std::vector<float> burst = NoiseBurst(rate / 20);
    // A fifth of a second of silence first: the recording's start plays the file, and the
    // input's copy may lie a moment before the mix's, which would be cut off with a take that
    // began with the burst.
    std::vector<float> stereo(static_cast<std::size_t>(rate / 5) * 2, 0.0f);
    for (const float sample : burst) {
        stereo.insert(stereo.end(), {sample, sample});
    }
    const QString burstFile = m_home.filePath(QStringLiteral("burst.Wav"));
    ASSERT_TRUE(WriteWav(burstFile, rate, 2, 16, stereo));

    const auto places = startAndPlaceMainWindow();
    ASSERT_TRUE(places.has_value()) << "the main window did not appear";
    ASSERT_TRUE(m_xdo->replaceText(places->fileNameBox(), burstFile));
    const auto record = openRecordWindow(*places);
    ASSERT_TRUE(record.has_value()) << "the recording window did not appear";
    // The last format, 44.1 kHz 16-bit stereo: the program's own rate.
    ASSERT_TRUE(m_xdo->click(centreOf(record->topLeft(), RecordPlaces::kFormats)));
    QThread::msleep(300);
    ASSERT_TRUE(m_xdo->key(QStringLiteral("End")));
    ASSERT_TRUE(m_xdo->key(QStringLiteral("Return")));
    // Start, a second and a half in which the burst plays once, Stop.
    const auto recordTake = [&](const QString& name) -> std::vector<float> {
        const QString path = m_home.filePath(name);
        QFile::remove(path);
        const QPoint startStop = centreOf(record->topLeft(), RecordPlaces::kStartStop);
        if (!m_xdo->replaceText(centreOf(record->topLeft(), RecordPlaces::kFileBox), path) ||
            !m_xdo->click(startStop)) {
            return {};
        }
        QThread::msleep(1500);
        if (!m_xdo->click(startStop) || !waitForFile(path, kFileTimeoutMs)) {
            return {};
        }
        QThread::msleep(500); // renamed into place as its last step
        const auto wav = ReadWav(path);
        return wav && wav->samplesPerSecond == rate ? ChannelOf(wav->samples)
                                                    : std::vector<float>{};
    };

    // Without the input: the burst once.
    const std::vector<float> alone = recordTake(QStringLiteral("alone.wav"));
    ASSERT_FALSE(alone.empty()) << "no 44.1 kHz take was saved";
    const Copies once = FindCopies(alone, burst);
    EXPECT_NEAR(once.firstHeight, 1.0, 0.1);
    EXPECT_LT(once.secondHeight, 0.2);

    // Record, then Record Sound Input (the second item of the Record menu), and a moment for
    // both sides to learn their timing.
    ASSERT_TRUE(openMenuAt(*places, 2, 2));
    ASSERT_TRUE(m_xdo->key(QStringLiteral("Return")));
    QElapsedTimer switching;
    switching.start();
    QString outputs;
    while (!(m_sound->pactl({QStringLiteral("list"), QStringLiteral("source-outputs")}, &outputs) &&
             outputs.contains(QStringLiteral("ORVANTE"))) &&
           switching.elapsed() < 5000) {
        QThread::msleep(100);
    }
    ASSERT_TRUE(outputs.contains(QStringLiteral("ORVANTE")))
        << "the program records nothing from the server:\n"
        << outputs.toStdString();
    QThread::msleep(3000);
    QString trouble;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        const qsizetype logFrom = logSize();
        const std::vector<float> both = recordTake(QStringLiteral("both.wav"));
        ASSERT_FALSE(both.empty()) << "no 44.1 kHz take was saved";
        const Copies twice = FindCopies(both, burst);
        std::cout << "[ figures  ] the input's copy "
                  << static_cast<double>(twice.apart()) * 1000.0 / rate
                  << " ms from the mix's; peaks " << twice.firstHeight << " and "
                  << twice.secondHeight << " (" << SoundServer::kindName(GetParam()) << ")\n";
        trouble = soundTrouble(logFrom);
        if (!trouble.isEmpty()) {
            std::cout << "[ figures  ] take " << attempt << " spoiled, as the program says:\n"
                      << trouble.toStdString() << '\n';
            continue;
        }
        EXPECT_GT(twice.heights(), 1.5) << "the take does not hold the input's copy";
        EXPECT_LE(twice.apart(), rate * 5 / 1000);
        return;
    }
    FAIL() << "every take of " << kTries << " was spoiled; the last:\n" << trouble.toStdString();
}

INSTANTIATE_TEST_SUITE_P(SoundServerTest, SoundServerKindTest,
                         ::testing::ValuesIn(SoundServer::kAllKinds), SoundServer::KindName());

struct SignalCase {
    int signal;
    bool soundServer;
};

class ExitSignalTest : public DesktopTest, public ::testing::WithParamInterface<SignalCase> {};

// Logout, shutdown, kill and Ctrl+C end the program as its Exit does, with 0, promptly, with a
// sound device open (which once swallowed them) and with only the program's own clock.
TEST_P(ExitSignalTest, SignalEndsTheProgramCleanly) {
    if (GetParam().soundServer) {
        startSoundServer();
    }
    const WindowId main = startAndWaitForMainWindow();
    ASSERT_NE(main, 0u) << "the main window did not appear";
    ProgramRun& program = *m_runs.front();
    QThread::msleep(300); // past start-up: the sound device is open and the loop runs
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(::kill(static_cast<pid_t>(program.pid()), GetParam().signal), 0);
    ASSERT_TRUE(program.waitForExit(kExitTimeoutMs))
        << "the signal did not end the program; its log:\n"
        << program.output().toStdString() << "its threads:\n"
        << program.threadStacks().toStdString();
    std::cout << "[ figures  ] ended " << clock.elapsed() << " ms after signal "
              << GetParam().signal << (GetParam().soundServer ? " (sound server)" : "") << '\n';
    EXPECT_TRUE(program.exitedNormally());
    EXPECT_EQ(program.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(TermIntHup, ExitSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, true}, SignalCase{SIGINT, true},
                                           SignalCase{SIGHUP, true}, SignalCase{SIGTERM, false},
                                           SignalCase{SIGINT, false}, SignalCase{SIGHUP, false}));

} // namespace
} // namespace orvante::e2e
