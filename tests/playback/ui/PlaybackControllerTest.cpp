/*
 * Triggers the playback controller's menu actions and looks at what reaches a recording MIDI port
 * and a fake media control. Play picks its source at the moment it is triggered: the CD when its
 * option is set, a wave file when the file box names one, and the score when neither applies.
 * Score notes go out with the clock frame at which they are to sound, while the silence after Stop
 * is sent without one. The score test lets the event loop run, since the player works from a
 * timer.
 */
#include "playback/ui/PlaybackController.h"

#include "midi/MidiOut.h"
#include "playback/PlaybackCommands.h"
#include "playback/ScorePlayer.h"
#include "playback/ui/CdTrackSelector.h"
#include "playback/ui/PlayingBadge.h"
#include "score/ScoreDocument.h"
#include "support/FakeMediaControl.h"
#include "support/RecordingMidiPort.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace orvante {
namespace {

int silenceMessages(const RecordingMidiPort& port) {
    int count = 0;
    for (const auto& m : port.sentMessages()) {
        // The low byte is the status and the next one the controller: 0x00007BB1 is a control
        // change on the second channel with controller 0x7B = 123. Controllers 120 and 123 are all
        // sound off and all notes off, so one round over 16 channels counts 32.
        const quint32 controller = (m.packed >> 8) & 0xFF;
        count += (m.packed & 0xF0) == 0xB0 && (controller == 120 || controller == 123) ? 1 : 0;
    }
    return count;
}

// The controller over a stand-in control panel, wired to four menu actions.
class PlaybackControllerTest : public ::testing::Test {
protected:
    PlaybackControllerTest() {
        midi.OpenMidiOut(MidiOut::MIDI_MAPPER);
        port.setClockFrame(1000);
        controller.connectActions(&play, &stop, &allSoundOff, &playNoteC4);
        // A child widget counts as visible only when its parent is shown, which the badge checks
        // need.
        panel.show();
    }
    PlaybackPanel controls() {
        return {&panel, label2, scroll, cdOption, text5, [this] { ++locks; }};
    }

    // The panel owns the widgets created with it as parent. They and the other objects handed to
    // the controller must be declared before it, as controls() runs while it is being built; on
    // destruction the controller goes first.
    QWidget panel;
    QLabel* label2 = new QLabel(QStringLiteral("0"), &panel);
    QCheckBox* scroll = new QCheckBox(&panel);
    QRadioButton* cdOption = new QRadioButton(&panel);
    QLineEdit* text5 = new QLineEdit(&panel);
    int locks = 0;
    QAction play;
    QAction stop;
    QAction allSoundOff;
    QAction playNoteC4;
    ScoreDocument document;
    RecordingMidiPort port;
    MidiOut midi{port, nullptr};
    FakeMediaControl media;
    PlaybackController controller{controls(), document, midi, media, nullptr};
};

TEST_F(PlaybackControllerTest, PlayPlaysTheScoreOnThePreciseClockAndStopEndsIt) {
    document.score().setHeadTop(1, 1, 60 * 5 - 75);
    document.score().setHeadTop(1, 2, 60 * 6 - 75);
    document.score().setBeatText(1, 1, "0"); // column 1 lasts 2 ms
    play.trigger();
    EXPECT_EQ(locks, 1);
    EXPECT_TRUE(controller.player().timerEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return label2->text() == "2"; }));
    // The notes carry their ideal time on the output's clock: one base tempo (150 ms) and then
    // 2 ms after the frame the clock showed at Play, plus the look-ahead.
    std::vector<qint64> onFrames;
    for (const auto& m : port.sentMessages()) {
        if ((m.packed & 0xFF) == 0x91 && ((m.packed >> 16) & 0xFF) == 127) {
            // The frame is optional, so it is checked before it is read.
            ASSERT_TRUE(m.atFrame.has_value());
            onFrames.push_back(*m.atFrame);
        }
    }
    ASSERT_EQ(onFrames.size(), 2u);
    const double lookAhead = PlaybackController::kLookAheadMs * 44.1;
    // 150 x 44.1 = 6,615 frames, so the first note is due at 7,615 plus the look-ahead and the
    // second 88.2 frames later; one frame is left for rounding.
    EXPECT_NEAR(static_cast<double>(onFrames[0]), 1000 + 150 * 44.1 + lookAhead, 1.0);
    EXPECT_NEAR(static_cast<double>(onFrames[1] - onFrames[0]), 2 * 44.1, 1.0);

    stop.trigger();
    // One round is sent at Stop itself, and a second has gone out by the time the player's timer
    // is off, which makes 64.
    EXPECT_EQ(silenceMessages(port), 32);
    EXPECT_FALSE(port.sentMessages().back().atFrame.has_value()); // at once
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.player().timerEnabled(); }));
    EXPECT_EQ(silenceMessages(port), 64);
    EXPECT_EQ(label2->text(), "2");
}

TEST_F(PlaybackControllerTest, CdTrkAndFileNamesChooseTheSourceAtEachCommand) {
    cdOption->setChecked(true);
    // The box names a score, but the CD option goes first.
    text5->setText("song.sng");
    controller.cdTrack()->setSpinnerTrack(4);
    media.setAnswer("status cdaudio current track", MciError::Ok, "1");
    play.trigger();
    EXPECT_TRUE(media.commands.contains("status cdaudio position track 4"));
    EXPECT_EQ(locks, 0);
    stop.trigger();
    EXPECT_EQ(media.commands.mid(media.commands.size() - 2),
              QStringList({"stop cdaudio", "close cdaudio"}));

    cdOption->setChecked(false);
    // Capitals and the trailing space do not keep the name from being taken as a wave file.
    text5->setText("take.WAV ");
    play.trigger();
    EXPECT_TRUE(controller.badge()->isVisible());
    EXPECT_TRUE(controller.badge()->timer2().isActive());
    stop.trigger();
    EXPECT_TRUE(controller.badge()->isHidden());
    // Neither the CD nor the wave file sends MIDI.
    EXPECT_TRUE(port.messages.isEmpty());
}

TEST_F(PlaybackControllerTest, AllSoundOffAndPlayNoteC4Items) {
    playNoteC4.trigger();
    ASSERT_EQ(port.messages.size(), 1);
    // Read from the low byte up: 0x90 is note-on on the first channel, 0x3C is note 60 and 0x7F is
    // velocity 127.
    EXPECT_EQ(port.messages[0].packed, 0x007F3C90u);
    allSoundOff.trigger();
    EXPECT_EQ(silenceMessages(port), 32);
}

} // namespace
} // namespace orvante
