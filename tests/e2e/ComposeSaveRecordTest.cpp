#include "DesktopTest.h"
#include "ScreenPlaces.h"
#include "files/ScoreFile.h"
#include "recording/RecordingFormat.h"
#include "score/PitchGrid.h"
#include "score/Score.h"
#include "support/SignalAnalysis.h"
#include "support/WavFile.h"
#include "support/WavHeaderCheck.h"

#include <QFile>
#include <cmath>
#include <iterator>

namespace orvante::e2e {
namespace {

using namespace orvante::test;

// A note clicked onto a staff and the MIDI pitch it plays (voice 1 at octave 4, voice 2 at 3).
struct ClickedNote {
    int voice;
    int column;
    int row;
    int pitch;
};

// Voices 1 and 2 take turns, so each column sounds one clear pitch; both play a square-wave lead
// (program 80), which speaks at once and holds its pitch.
constexpr ClickedNote kNotes[] = {
    {1, 1, 9, 71},
    {2, 2, 8, 60},
    {1, 3, 5, 75},
    {2, 4, 12, 56},
};
// The selection ends at column 5: columns 1 to 4 play, the fifth tick silences everything and the
// recording saves itself. A column lasts 100 x (4 + 0.01) ms, rounded; the first comes 100 ms in.
constexpr int kLastColumn = 5;
constexpr int kTempo = 100;
constexpr int kSquareLead = 80;
constexpr double kFirstColumnAt = 0.100;
constexpr double kColumnSeconds = 0.401;

double midiHz(int pitch) {
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

// The strength of the `hz` component in the 30 ms around `at` (one bin of a Hann-windowed
// Fourier transform): near nothing while other pitches sound, high while that note does.
double ToneLevel(const std::vector<float>& mono, double rate, double at, double hz) {
    const auto length = static_cast<std::ptrdiff_t>(0.03 * rate);
    const auto first = static_cast<std::ptrdiff_t>(at * rate) - length / 2;
    double re = 0.0;
    double im = 0.0;
    for (std::ptrdiff_t i = 0; i < length; ++i) {
        const std::ptrdiff_t n = first + i;
        if (n < 0 || n >= static_cast<std::ptrdiff_t>(mono.size())) {
            continue;
        }
        const double window =
            0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(length));
        const double phase = 2.0 * M_PI * hz * static_cast<double>(n) / rate;
        const double sample = window * mono[static_cast<std::size_t>(n)];
        re += sample * std::cos(phase);
        im -= sample * std::sin(phase);
    }
    return std::hypot(re, im) / static_cast<double>(length);
}

class ComposeSaveRecordTest : public DesktopTest {};

// A user's session from start to finish in a real display: notes clicked into two staves, the
// score saved through the Save As dialog by typing its path, the same score recorded to a WAV
// through the recording window, and the program ended with its Exit button.
TEST_F(ComposeSaveRecordTest, ClickedNotesAreSavedAndRecordedAsTheyWereWritten) {
    const auto placed = startAndPlaceMainWindow();
    ASSERT_TRUE(placed.has_value()) << "the main window did not appear";
    const MainWindowPlaces& places = *placed;
    ASSERT_GT(places.menuBarHeight(), 0) << "the window is smaller than its layout";

    // Right to left: the caption tip a click shows stands to the right of its note, out of the
    // way of the next click.
    for (auto note = std::rbegin(kNotes); note != std::rend(kNotes); ++note) {
        ASSERT_TRUE(m_xdo->click(places.note(note->voice, note->column, note->row)));
    }
    // Voice 2 is off at start; the selection and tempo boxes lie in the editing module.
    for (const int voice : {1, 2}) {
        ASSERT_TRUE(m_xdo->replaceText(places.instrumentBox(voice), QString::number(kSquareLead)));
    }
    ASSERT_TRUE(m_xdo->click(places.voiceSwitch(2)));
    ASSERT_TRUE(m_xdo->click(places.editingModuleButton()));
    ASSERT_TRUE(m_xdo->replaceText(places.lastColumnBox(), QString::number(kLastColumn)));
    ASSERT_TRUE(m_xdo->replaceText(places.tempoBox(), QString::number(kTempo)));

    // Save As (toolbar button 4), a full path typed into the dialog's path box, OK.
    const QString scorePath = m_home.filePath(QStringLiteral("out/two voices.sng"));
    ASSERT_TRUE(saveScoreAs(places, scorePath)) << "the Save As dialog did not take the path";
    ASSERT_TRUE(waitForFile(scorePath, kFileTimeoutMs)) << "no score file was written";

    Score expected;
    for (const ClickedNote& note : kNotes) {
        expected.setHeadTop(note.voice, note.column, PitchGrid::HeadTopOf(note.row));
    }
    QFile scoreFile(scorePath);
    ASSERT_TRUE(scoreFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(scoreFile.readAll().toStdString(),
              ScoreFileBytes(BuildScoreLines(expected, kLastColumn)).toStdString());

    // The recording window (toolbar button 6), a WAV path typed over its default, Start. The
    // score plays and the recording saves itself at the selection's last column.
    const QString wavPath = m_home.filePath(QStringLiteral("out/two voices.wav"));
    const auto recordGeometry = openRecordWindow(places);
    ASSERT_TRUE(recordGeometry.has_value()) << "the recording window did not appear";
    ASSERT_TRUE(
        m_xdo->replaceText(centreOf(recordGeometry->topLeft(), RecordPlaces::kFileBox), wavPath));
    ASSERT_TRUE(m_xdo->click(centreOf(recordGeometry->topLeft(), RecordPlaces::kStartStop)));
    ASSERT_TRUE(waitForFile(wavPath, kFileTimeoutMs)) << "no recording was saved";

    // The window opens on format 8: 11.025 kHz, 16 bits, stereo.
    const auto wav = ReadWav(wavPath);
    ASSERT_TRUE(wav.has_value());
    const RecordingFormat& format = RecordingFormats()[7];
    ExpectWavHeaderOf(*wav, format);

    const double rate = wav->samplesPerSecond;
    const std::vector<float> mono = ChannelOf(wav->samples);
    const double seconds = static_cast<double>(wav->frames()) / rate;

    // Silence until the first column's tick, 100 ms after the start, and the player's look-ahead
    // (its notes are timed a little after their ticks); then the notes.
    const auto onset = FindOnset(mono, 0.01);
    ASSERT_TRUE(onset.has_value()) << "the recording is silent";
    const double firstAt = static_cast<double>(*onset) / rate;
    EXPECT_GE(firstAt, kFirstColumnAt);
    EXPECT_LT(firstAt, kFirstColumnAt + 0.15);
    // The recording ends with the sound of the tick of column 5: the last column is whole.
    EXPECT_NEAR(seconds, firstAt + (kLastColumn - 1) * kColumnSeconds, 0.03);

    for (const ClickedNote& note : kNotes) {
        SCOPED_TRACE(testing::Message() << "column " << note.column << ", pitch " << note.pitch);
        const double hz = midiHz(note.pitch);
        const double start = firstAt + (note.column - 1) * kColumnSeconds;
        // Its onset: where its own tone rises (from nothing under the note before).
        if (note.column > 1) {
            const double full = ToneLevel(mono, rate, start + 0.1, hz);
            double rise = start - 0.1;
            while (rise < start + 0.1 && ToneLevel(mono, rate, rise, hz) < 0.3 * full) {
                rise += 0.002;
            }
            EXPECT_NEAR(rise, start, 0.02) << "the note starts at " << rise << " s";
        }
        // Its pitch, early and late in the column.
        for (const double from : {start + 0.05, start + 0.29}) {
            const auto pitch = EstimatePitch(mono, rate, static_cast<std::size_t>(from * rate),
                                             static_cast<std::size_t>(0.08 * rate), 60.0, 2000.0);
            ASSERT_TRUE(pitch.has_value()) << "no clear pitch at " << from << " s";
            EXPECT_NEAR(*pitch, hz, hz * 0.03) << "at " << from << " s";
        }
    }

    // Exit (toolbar button 7) ends the program, the recording window with it.
    ASSERT_TRUE(m_xdo->click(places.toolbarButton(7)));
    ProgramRun& program = *m_runs.front();
    ASSERT_TRUE(program.waitForExit(kExitTimeoutMs)) << "Exit did not end the program";
    EXPECT_TRUE(program.exitedNormally());
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
} // namespace orvante::e2e
