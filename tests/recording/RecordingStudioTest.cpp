/*
 * Drives the studio without a window and checks it against fakes that log media commands, player
 * calls and messages. A recording begins in toggle(), which opens the capture and starts a source;
 * a second toggle() only asks for the stop, and the next watchTick() saves the file and returns to
 * idle. The studio works on the fixture's own fakes, so tests steer it by changing host fields
 * between calls, and each field must be set before the call that reads it. The last tests cover
 * faces, tips and help, which hang on pointer calls, the captions setting and earlier recordings.
 */
#include "recording/RecordingStudio.h"

#include "recording/RecordingFormat.h"
#include "support/FakeMediaControl.h"
#include "support/FakeRecordingHost.h"
#include "support/FileFlowFakes.h"

#include <gtest/gtest.h>

namespace orvante {
namespace {

using testing::FakeRecordingHost;
using testing::ScriptedPrompt;
using Icon = UserPrompt::Icon;

const QString kFile = QStringLiteral("/rec/take one.WAV");

class RecordingStudioTest : public ::testing::Test {
protected:
    RecordingStudioTest() {
        studio.setFocusFileBoxHandler([this] { ++focusRequests; });
        // The host's name has to be in place before applyDefaultFileName() reads it. The default
        // is then replaced by kFile, so the commands expected below do not depend on how a default
        // is derived.
        host.text5 = QStringLiteral("/songs/tune.sng");
        studio.loadControls();
        studio.applyDefaultFileName(QStringLiteral("/here"));
        studio.setFileText(kFile);
    }

    // Idle, as the state table has it.
    void expectIdle() {
        // The status line is left out, since idle has two forms of it: hidden after a refused
        // first start, shown after a finished take.
        EXPECT_EQ(studio.cmdStartCaption(), RecordingText::startCaption());
        EXPECT_EQ(studio.label1Text(), RecordingText::startCaption());
        EXPECT_EQ(studio.command1Caption(), RecordingText::go());
        EXPECT_FALSE(studio.watchEnabled());
        EXPECT_TRUE(studio.fileBoxEnabled());
        EXPECT_TRUE(studio.formatListEnabled());
    }
    void expectRecording() {
        // Command1 still reads go while recording. After a Stop click it reads stop until the next
        // tick, so these checks also tell Recording from Stopping.
        EXPECT_EQ(studio.cmdStartCaption(), RecordingText::stopCaption());
        EXPECT_EQ(studio.label1Text(), RecordingText::stopCaption());
        EXPECT_EQ(studio.command1Caption(), RecordingText::go());
        EXPECT_TRUE(studio.watchEnabled());
        EXPECT_TRUE(studio.statusVisible());
        EXPECT_EQ(studio.statusText(), RecordingText::statusRecording());
        EXPECT_FALSE(studio.fileBoxEnabled());
        EXPECT_FALSE(studio.formatListEnabled());
    }
    void startRecording() {
        // Clearing both logs lets a test compare whole lists with what this start sent. The
        // prompt's messages are not cleared, and tests that count them over several starts rely on
        // that.
        media.commands.clear();
        host.calls.clear();
        studio.toggle();
    }

    FakeMediaControl media;
    FakeRecordingHost host;
    ScriptedPrompt prompt;
    // Declared after the three fakes it is built from: members are destroyed in reverse order, so
    // the studio goes while the fakes still exist.
    RecordingStudio studio{media, host, prompt};
    int focusRequests = 0;
};

const QString kRecordCommand =
    QStringLiteral("record capture overwrite into \"/rec/take one.WAV\"");
// What one save sends, in order. Tests compare this with the tail of the log and use entry 2, the
// save itself, to look for a save or to script its answer, so a change of order here must be
// followed there.
const QStringList kSaveCommands = {
    QStringLiteral("stop capture"), QStringLiteral("status capture fault"),
    QStringLiteral("save capture \"/rec/take one.WAV\""), QStringLiteral("close capture")};

// Uses a studio of its own, as the fixture's already has its name replaced by kFile. The default
// keeps the folder and base name of text5 and swaps the ending: /songs/tune.sng gives
// /songs/tune.WAV. The folder passed in counts only once text5 is empty.
TEST_F(RecordingStudioTest, LoadSelectsFormat8AndDerivesTheNameFromTheScore) {
    RecordingStudio fresh(media, host, prompt);
    fresh.loadControls();
    EXPECT_EQ(fresh.formatIndex(), kDefaultFormatIndex);
    EXPECT_EQ(fresh.label1Text(), RecordingText::startCaption());
    fresh.applyDefaultFileName(QStringLiteral("/here"));
    EXPECT_EQ(fresh.fileText(), QStringLiteral("/songs/tune.WAV"));

    host.text5.clear();
    fresh.applyDefaultFileName(QStringLiteral("/here"));
    EXPECT_EQ(fresh.fileText(), QStringLiteral("/here/ORVANTE.WAV"));
    EXPECT_TRUE(prompt.told.isEmpty());
    EXPECT_TRUE(media.commands.isEmpty());
}

TEST_F(RecordingStudioTest, WavNameWarnsOnLoadAndKeepsTheFirstName) {
    RecordingStudio fresh(media, host, prompt);
    // Read before loading, so the comparison below shows that the constructor's name outlived both
    // calls.
    const QString first = fresh.fileText();
    host.text5 = QStringLiteral("/sounds/A.WAV");
    fresh.loadControls();
    fresh.applyDefaultFileName(QStringLiteral("/here"));
    EXPECT_EQ(fresh.fileText(), first);
    EXPECT_TRUE(first.endsWith(QStringLiteral("/Test.wav")));
    ASSERT_EQ(prompt.told, QStringList{RecordingText::wavWarning()});
    EXPECT_EQ(prompt.lastIcon, Icon::None);
}

TEST_F(RecordingStudioTest, StartWithoutAFileNameAsksForOneAndStaysIdle) {
    // The three-character a.w is turned down just like an empty name. Each refusal asks for the
    // focus once, which makes two requests after the loop.
    for (const QString& text : {QString(), QStringLiteral("a.w")}) {
        prompt.told.clear();
        studio.setFileText(text);
        startRecording();
        ASSERT_EQ(prompt.told, QStringList{RecordingText::noFileName()});
        EXPECT_EQ(prompt.lastIcon, Icon::Information);
        expectIdle();
        EXPECT_FALSE(studio.statusVisible());
        EXPECT_TRUE(media.commands.isEmpty());
        EXPECT_TRUE(host.calls.isEmpty());
    }
    EXPECT_EQ(focusRequests, 2);
}

TEST_F(RecordingStudioTest, ScoreRecordingSendsTheCaptureCommandsAndStopSaves) {
    // Entry 15 is 44100 samples, 2 channels and 16 bits. The other figures in the command follow
    // from these: 2 * 16 / 8 = 4 bytes per frame, and 44100 * 4 = 176400 bytes per second.
    studio.setFormatIndex(15);
    host.position = 40; // left over from an earlier playback; the score start resets it
    startRecording();
    // The whole list is compared, so order counts: stop and close go out before the open that
    // takes the same alias, and the format is set before the record command.
    EXPECT_EQ(media.commands,
              (QStringList{QStringLiteral("stop capture"), QStringLiteral("close capture"),
                           QStringLiteral("open new type waveaudio alias capture"),
                           QStringLiteral("set capture samplespersec 44100 channels 2 "
                                          "bitspersample 16 alignment 4 bytespersec 176400"),
                           kRecordCommand, QStringLiteral("status capture file")}));
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("StartRecordingPlayback")});
    EXPECT_TRUE(studio.recordingScore());
    EXPECT_EQ(studio.looks().recFace(), FaceLook::Pressed);
    host.position = 3;
    expectRecording();
    EXPECT_TRUE(prompt.told.isEmpty());

    media.commands.clear();
    studio.watchTick(); // column 3 of 36: only whether the capture stopped by itself
    EXPECT_EQ(media.commands, QStringList{QStringLiteral("status capture fault")});
    media.commands.clear();

    // Stop: Stopping until the next tick.
    studio.toggle();
    // Between Stop and the save the two states mix: the start captions are back, while Command1
    // reads stop, the watch runs on and the status still says Recording.
    EXPECT_EQ(studio.cmdStartCaption(), RecordingText::startCaption());
    EXPECT_EQ(studio.label1Text(), RecordingText::startCaption());
    EXPECT_EQ(studio.command1Caption(), RecordingText::stop());
    EXPECT_TRUE(studio.watchEnabled());
    EXPECT_TRUE(host.stopRequested);
    EXPECT_EQ(host.calls.last(), QStringLiteral("StopMidiFile"));
    EXPECT_EQ(studio.statusText(), RecordingText::statusRecording());
    // Nothing has gone to the device yet. Saving is the watch's work, so without another tick the
    // capture would stay open and unsaved.
    EXPECT_TRUE(media.commands.isEmpty());

    studio.watchTick();
    EXPECT_EQ(media.commands, kSaveCommands);
    expectIdle();
    EXPECT_EQ(studio.statusText(), RecordingText::statusFinished());
    EXPECT_TRUE(studio.statusVisible());
    EXPECT_EQ(studio.looks().recFace(), FaceLook::Raised);
    EXPECT_TRUE(prompt.told.isEmpty());

    media.commands.clear();
    studio.watchTick(); // the watch is off
    EXPECT_TRUE(media.commands.isEmpty());
}

TEST_F(RecordingStudioTest, ScoreRecordingSavesItselfAtTheSelectionsLastColumn) {
    // The selection's last column. The save must come on the tick that sees column 20, not at 19
    // or earlier.
    host.text4 = 20;
    startRecording();
    // Set back after the start, so the true found at the end was set by a tick.
    host.stopRequested = false;
    for (int column = 1; column < 20; ++column) {
        host.position = column;
        studio.watchTick();
    }
    EXPECT_TRUE(studio.watchEnabled());
    EXPECT_FALSE(media.commands.contains(kSaveCommands[2]));
    host.position = 20;
    studio.watchTick();
    expectIdle();
    EXPECT_TRUE(host.stopRequested);
    EXPECT_EQ(media.commands.mid(media.commands.size() - kSaveCommands.size()), kSaveCommands);
    EXPECT_EQ(studio.statusText(), RecordingText::statusFinished());
}

TEST_F(RecordingStudioTest, SelectionEndWaitsForTheLastColumnToSoundButStopDoesNot) {
    // Both rounds stand at column 3 of 3 with its notes not yet sounded. Without Stop the first
    // tick holds back, and the next one saves once sounded is true. After Stop a single tick
    // saves, although sounded is still false.
    host.text4 = 3;
    for (const bool userStops : {false, true}) {
        SCOPED_TRACE(userStops ? "Stop clicked" : "selection end");
        startRecording();
        host.position = 3;
        host.sounded = false; // the last tick's notes are timed a little ahead
        if (userStops) {
            studio.toggle();
        }
        studio.watchTick();
        if (!userStops) {
            expectRecording();
            EXPECT_FALSE(media.commands.contains(kSaveCommands[2]));
            host.sounded = true;
            studio.watchTick();
        }
        expectIdle();
        EXPECT_EQ(media.commands.mid(media.commands.size() - kSaveCommands.size()), kSaveCommands);
    }
}

TEST_F(RecordingStudioTest, ScoreEndingBeforeTheSelectionKeepsRecordingUntilStop) {
    // 34 columns, selection up to 36: the player stops at 35.
    startRecording();
    // 35 stays below the end at 36, so fifty ticks bring no automatic save and toggle() has to end
    // the take.
    host.position = 35;
    for (int i = 0; i < 50; ++i) {
        studio.watchTick();
    }
    expectRecording();
    studio.toggle();
    studio.watchTick();
    expectIdle();
}

// With position 99 and the end at 20, a score recording would save on its first tick. Twenty ticks
// without a save show that CD and MIDI takes pay no heed to the position.
TEST_F(RecordingStudioTest, CdAndMidiRecordingsRunUntilStopWhateverThePlayerLeft) {
    struct Case {
        bool cd;
        const char* text5;
        const char* call;
    };
    // The first row has a score name and still plays the CD, so the CD setting goes before the
    // name. The other rows show that outer blanks and letter case do not matter for spotting .mid,
    // while the player gets the text unchanged, blanks included.
    const Case cases[] = {
        {true, "/songs/tune.sng", "PlayCdTrack:7"},
        {false, " /midi/Song.mid ", "PlayMidiFile: /midi/Song.mid "},
        {false, "/midi/SONG.MID", "PlayMidiFile:/midi/SONG.MID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        host.cd = c.cd;
        host.cdTrack = QStringLiteral("7");
        host.text5 = QString::fromLatin1(c.text5);
        host.position = 99; // a finished score playback, past the selection's end
        host.text4 = 20;
        startRecording();
        EXPECT_EQ(host.calls, QStringList{QString::fromLatin1(c.call)});
        EXPECT_FALSE(studio.recordingScore());
        for (int i = 0; i < 20; ++i) {
            studio.watchTick();
        }
        expectRecording();
        EXPECT_FALSE(media.commands.contains(kSaveCommands[2]));
        studio.toggle();
        studio.watchTick();
        expectIdle();
        EXPECT_EQ(media.commands.mid(media.commands.size() - kSaveCommands.size()), kSaveCommands);
        // A CD is not stopped by the recording's Stop.
        EXPECT_FALSE(host.calls.contains(QStringLiteral("StopCdAudio")));
    }
}

// The name is checked when stopping as well as when starting, so changing text5 in mid-recording
// is enough to have the stop refused.
TEST_F(RecordingStudioTest, WavNameBlocksStartAndStopWithTheWarning) {
    host.text5 = QStringLiteral("  /sounds/a.wav ");
    startRecording();
    EXPECT_EQ(prompt.told, QStringList{RecordingText::wavWarning()});
    EXPECT_TRUE(media.commands.isEmpty());
    expectIdle();

    host.text5 = QStringLiteral("/songs/tune.sng");
    startRecording();
    expectRecording();
    host.text5 = QStringLiteral("/sounds/a.WAV");
    studio.toggle(); // the stop is refused; the recording goes on
    EXPECT_EQ(prompt.told.size(), 2);
    expectRecording();
    // This tick would save if toggle() had gone over to Stopping before checking the name.
    studio.watchTick();
    expectRecording();
}

// The refusal covers .wav and .WAV but not .Wav, so this start goes through. It uses the score's
// playback call yet does not count as a score recording, which is why position 99 does not end it.
TEST_F(RecordingStudioTest, OddlyCasedWavNamePlaysTheFileWithoutTheAutomaticEnd) {
    host.text5 = QStringLiteral("/sounds/a.Wav");
    host.position = 99;
    startRecording();
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("StartRecordingPlayback")});
    EXPECT_FALSE(studio.recordingScore());
    studio.watchTick();
    expectRecording();
}

TEST_F(RecordingStudioTest, OpenAndFormatFailuresAreShownAndTheSequenceGoesOn) {
    media.setAnswer(QStringLiteral("open new type waveaudio alias capture"), MciError::DeviceBusy);
    media.setAnswer(CaptureFormatCommand(RecordingFormats()[kDefaultFormatIndex]),
                    MciError::NotOpen);
    startRecording();
    EXPECT_EQ(prompt.told, (QStringList{RecordingText::openError(), RecordingText::formatError()}));
    EXPECT_EQ(prompt.lastIcon, Icon::Critical);
    // The leading stop and close are skipped. The refused format is followed by a close, after
    // which the record command goes out all the same.
    EXPECT_EQ(media.commands.mid(2),
              (QStringList{QStringLiteral("open new type waveaudio alias capture"),
                           CaptureFormatCommand(RecordingFormats()[kDefaultFormatIndex]),
                           QStringLiteral("close capture"), kRecordCommand,
                           QStringLiteral("status capture file")}));
    expectRecording();
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("StartRecordingPlayback")});
}

TEST_F(RecordingStudioTest, FailedSaveNamesTheFileAndDoesNotReadFinished) {
    media.setAnswer(kSaveCommands[2], MciError::WriteFailed, MciResultText(MciError::WriteFailed));
    startRecording();
    studio.toggle();
    studio.watchTick();
    expectIdle();
    // The close follows even a failed save, so the alias is not kept from the next recording.
    EXPECT_EQ(media.commands.mid(media.commands.size() - kSaveCommands.size()), kSaveCommands);
    EXPECT_NE(studio.statusText(), RecordingText::statusFinished());
    EXPECT_EQ(studio.statusText(), RecordingText::statusNotSaved());
    ASSERT_EQ(prompt.told.size(), 1);
    EXPECT_TRUE(prompt.told[0].contains(kFile)) << prompt.told[0].toStdString();
    EXPECT_TRUE(prompt.told[0].contains(QStringLiteral("folder /rec does not exist")))
        << prompt.told[0].toStdString();
    EXPECT_EQ(prompt.lastIcon, Icon::Critical);

    // The next recording starts and saves as usual.
    media.setAnswer(kSaveCommands[2], MciError::Ok);
    startRecording();
    expectRecording();
    studio.toggle();
    studio.watchTick();
    EXPECT_EQ(studio.statusText(), RecordingText::statusFinished());
    // Still the one message of the failed save: told was not cleared, so the good take added none.
    EXPECT_EQ(prompt.told.size(), 1);
}

TEST_F(RecordingStudioTest, UnloadDiscardsTheCaptureAndStopsEveryMediaSource) {
    startRecording();
    media.commands.clear();
    host.calls.clear();
    studio.unload();
    // There is no save between stop and close, so the take is thrown away. All three sources are
    // told to stop although just the score was started.
    EXPECT_EQ(media.commands,
              (QStringList{QStringLiteral("stop capture"), QStringLiteral("close capture")}));
    EXPECT_EQ(host.calls,
              (QStringList{QStringLiteral("StopWaveFile"), QStringLiteral("StopMidiFile"),
                           QStringLiteral("StopCdAudio")}));
    EXPECT_FALSE(studio.watchEnabled());
}

// The first click turns go into stop and also puts the start caption back in the middle of a
// recording; the second turns stop into go again.
TEST_F(RecordingStudioTest, Command1SwapsItsCaptionAndResetsTheStartCaption) {
    startRecording();
    studio.command1Click();
    EXPECT_EQ(studio.command1Caption(), RecordingText::stop());
    EXPECT_EQ(studio.cmdStartCaption(), RecordingText::startCaption());
    studio.command1Click();
    EXPECT_EQ(studio.command1Caption(), RecordingText::go());
}

TEST_F(RecordingStudioTest, PressingAndReleasingTheLabelLeavesItInPlace) {
    for (int i = 0; i < 5; ++i) {
        studio.label1Down();
        EXPECT_TRUE(studio.looks().label1Pressed());
        EXPECT_EQ(studio.looks().recFace(), FaceLook::Pressed);
        studio.label1Up();
        EXPECT_FALSE(studio.looks().label1Pressed());
        EXPECT_EQ(studio.looks().recFace(), FaceLook::Raised);
    }
    // A double click brings a second down without its own up in between on some systems.
    studio.label2Down();
    // Two presses need just one release, so the pressed look is a yes or no and not a count.
    studio.label2Down();
    studio.label2Up();
    EXPECT_FALSE(studio.looks().label2Pressed());
    studio.image2Down();
    EXPECT_TRUE(studio.looks().image2Pressed());
    EXPECT_EQ(studio.looks().infoFace(), FaceLook::Pressed);
    studio.image2Up();
    EXPECT_FALSE(studio.looks().image2Pressed());

    // While recording, the label's release keeps the pressed face.
    startRecording();
    studio.label1Down();
    studio.label1Up();
    EXPECT_EQ(studio.looks().recFace(), FaceLook::Pressed);
    EXPECT_FALSE(studio.looks().label1Pressed());
}

TEST_F(RecordingStudioTest, TipsFollowCaptionsAndStopAfterTheFirstRecording) {
    struct Move {
        void (RecordingStudio::*move)();
        QString tip;
    };
    // Order matters: label2Move() sets the close face to hover and the later backgroundMove()
    // raises it again, which the check after the recording depends on.
    const Move moves[] = {
        {&RecordingStudio::label1Move, QStringLiteral("Start/Stop Recording Toggle")},
        {&RecordingStudio::label2Move, QStringLiteral("Close the Recording module")},
        {&RecordingStudio::image2Move, QStringLiteral("How to use the Recording module")},
        {&RecordingStudio::backgroundMove, QStringLiteral("Hold down mouse button; drag")},
        {&RecordingStudio::fileBoxMove, QStringLiteral("Enter the  WAV file name")},
        {&RecordingStudio::formatListMove, QStringLiteral("Select the Recording format")},
    };
    for (const Move& m : moves) {
        (studio.*m.move)();
        EXPECT_TRUE(studio.looks().tipVisible());
        EXPECT_TRUE(studio.looks().tipTimerEnabled());
        EXPECT_EQ(studio.looks().tipText(), m.tip);
    }
    studio.tipTimerTick();
    EXPECT_FALSE(studio.looks().tipVisible());
    EXPECT_FALSE(studio.looks().tipTimerEnabled());
    studio.fileBoxMove();
    studio.tipTextMove();
    EXPECT_FALSE(studio.looks().tipVisible());
    EXPECT_FALSE(studio.looks().tipTimerEnabled());

    // Captions off: faces change, no tip.
    host.captions = false;
    // Faces follow the pointer even with captions off, so the captions test must guard the tip
    // alone.
    studio.label2Move();
    EXPECT_EQ(studio.looks().closeFace(), FaceLook::Hover);
    studio.image2Move();
    EXPECT_EQ(studio.looks().infoFace(), FaceLook::Hover);
    studio.label1Move();
    EXPECT_EQ(studio.looks().recFace(), FaceLook::Hover);
    EXPECT_FALSE(studio.looks().tipVisible());
    studio.backgroundMove();
    EXPECT_EQ(studio.looks().closeFace(), FaceLook::Raised);
    EXPECT_EQ(studio.looks().infoFace(), FaceLook::Raised);
    EXPECT_EQ(studio.looks().recFace(), FaceLook::Raised);
    EXPECT_FALSE(studio.looks().tipVisible());

    // A tip showing when a recording starts goes; none comes back after the recording.
    host.captions = true;
    // Puts up a tip first, or the check that a start hides it would have nothing to hide.
    studio.fileBoxMove();
    startRecording();
    EXPECT_FALSE(studio.looks().tipVisible());
    EXPECT_FALSE(studio.looks().tipTimerEnabled());
    studio.backgroundMove(); // "Stop Recording" shown: nothing at all
    EXPECT_EQ(studio.looks().recFace(), FaceLook::Pressed);
    studio.toggle();
    studio.watchTick();
    for (const Move& m : moves) {
        (studio.*m.move)();
        EXPECT_FALSE(studio.looks().tipVisible());
    }
    EXPECT_EQ(studio.looks().closeFace(), FaceLook::Raised); // the background move came last
    studio.label2Move();
    EXPECT_EQ(studio.looks().closeFace(), FaceLook::Hover);
}

TEST_F(RecordingStudioTest, InformationIconTogglesTheHelpAndADoubleClickHidesIt) {
    EXPECT_FALSE(studio.helpVisible());
    studio.infoClick();
    EXPECT_TRUE(studio.helpVisible());
    studio.infoClick();
    EXPECT_FALSE(studio.helpVisible());
    // Opened again so that the double click has something to hide.
    studio.infoClick();
    studio.helpDoubleClick();
    EXPECT_FALSE(studio.helpVisible());
}

} // namespace
} // namespace orvante
