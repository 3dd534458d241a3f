#include "RecordingFixtures.h"
#include "media/MediaControl.h"
#include "midi/MidiOut.h"
#include "playback/MediaSources.h"
#include "playback/PlaybackCommands.h"
#include "playback/PlaybackView.h"
#include "playback/ScorePlayer.h"
#include "playback/VirtualTickClock.h"
#include "recording/PlayerRecordingHost.h"
#include "score/PitchGrid.h"
#include "score/Score.h"
#include "score/ScoreDocument.h"
#include "sound/engine/AudioEngine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvante {
namespace {

using namespace orvante::test;

// The control panel as the player sees it: a score name in the file box, no CD.
class PanelView : public PlaybackView {
public:
    void setNumLabelRed(int, bool) override {}
    void setNoteCounter(const QString&) override {}
    bool scrollOn() const override { return false; }
    void ScrollStaffRight() override {}
    void lockStaves() override { ++locks; }
    bool cdSelected() const override { return false; }
    QString fileNameText() const override { return text5; }
    QString cdTrackText() const override { return QStringLiteral("1"); }

    QString text5 = QStringLiteral("/songs/tune.sng");
    int locks = 0;
};

// A score recorded through the whole program: the studio starts the capture and the score
// player, the player plays on a virtual clock in step with the offline engine, and the recording
// saves itself at the selection's last column.
class RecordingScoreEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetRecordingSound(sound);
        ASSERT_TRUE(midi.OpenMidiOut(MidiOut::MIDI_MAPPER));
        // Six columns for voice 1, a fast tempo, the selection ending at column 6.
        const int rows[] = {9, 7, 5, 4, 8, 6};
        for (int c = 1; c <= 6; ++c) {
            document.score().setHeadTop(1, c, PitchGrid::HeadTopOf(rows[c - 1]));
        }
        document.Text6().setText(QStringLiteral("50"));
        // A square-wave lead speaks at once and holds its pitch.
        document.Inst(1).setText(QStringLiteral("80"));
        document.Text4().setText(QStringLiteral("6"));
    }
    void TearDown() override {
        studio.unload();
        midi.AllSoundOff();
        midi.CloseMidiOut();
    }

    // Runs the program for `seconds` in 10 ms slices: the clock moves (the player ticks), the
    // engine renders the slice, then the recording watch runs.
    void runFor(double seconds) {
        const int slices = static_cast<int>(std::lround(seconds * 100.0));
        for (int i = 0; i < slices && studio.watchEnabled(); ++i) {
            clock.advanceBy(10.0);
            sound.engine().renderFrames(AudioEngine::SampleRate / 100);
            studio.watchTick();
        }
    }

    void recordScore(int formatIndex) {
        const QString out = dir.filePath(QStringLiteral("score %1.WAV").arg(formatIndex + 1));
        studio.loadControls();
        studio.setFileText(out);
        studio.setFormatIndex(formatIndex);
        studio.toggle();
        ASSERT_TRUE(prompt.told.isEmpty());
        ASSERT_TRUE(studio.recordingScore());
        EXPECT_EQ(view.locks, 1);
        runFor(3.0);
        // It ended by itself, right after the tick of column 6.
        EXPECT_FALSE(studio.watchEnabled());
        EXPECT_EQ(studio.statusText(), RecordingText::statusFinished());
        EXPECT_EQ(player.playPosition(), 6);
        EXPECT_FALSE(player.timerEnabled());

        // Columns 1 to 5 sound for 200 ms each (50 x (4 + 0.01), rounded), after a first wait
        // of 50 ms; column 6 is sent and silenced in the same tick.
        std::vector<TimedNote> notes;
        for (int c = 1; c <= 5; ++c) {
            notes.push_back({document.score().pitch(1, c), 0.05 + 0.2 * (c - 1), 0.2});
        }
        CheckRecording(out, RecordingFormats()[static_cast<std::size_t>(formatIndex)], 1.06, 0.02,
                       notes);
    }

    SoundSystem& sound = RecordingSound();
    MediaControl& media = sound.mediaControl();
    ScoreDocument document;
    MidiOut midi{sound.midiPort(), nullptr};
    VirtualTickClock clock;
    PanelView view;
    ScorePlayer player{document, midi, view, clock};
    MediaSources sources{media, nullptr};
    PlaybackCommands commands{document, midi, player, view, sources};
    PlayerRecordingHost host{view, document, player, commands, sources, [] { return true; }};
    testing::ScriptedPrompt prompt;
    RecordingStudio studio{media, host, prompt};
    QTemporaryDir dir;
};

TEST_F(RecordingScoreEndToEndTest, ScoreInFormat16HasItsNotesAtTheirTimesAndPitches) {
    recordScore(15);
}

TEST_F(RecordingScoreEndToEndTest, ScoreInFormat1HasItsNotesAtTheirTimesAndPitches) {
    recordScore(0);
}

} // namespace
} // namespace orvante
