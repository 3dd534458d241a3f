#include "app/ControlPanel.h"
#include "app/MainWindow.h"
#include "app/ProgramWindow.h"
#include "files/ScoreFile.h"
#include "files/ui/FileCommands.h"
#include "files/ui/FileDialogController.h"
#include "files/ui/OpenDialog.h"
#include "look/Artwork.h"
#include "media/MediaPlayer.h"
#include "playback/ScorePlayer.h"
#include "recording/ui/RecordWindow.h"
#include "recording/ui/RecordWindowLauncher.h"
#include "score/ScoreDocument.h"
#include "support/FakeMediaControl.h"
#include "support/FileFlowFakes.h"
#include "support/MouseEvents.h"
#include "support/RecordingMidiPort.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace orvante {
namespace {

using orvante::testing::ScriptedPrompt;

// The program's window as main() builds it, over a media layer that keeps every command.
class ProgramRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_user.isValid());
        program.load(); // shows the window and opens the MIDI output
    }
    void TearDown() override {
        if (RecordWindow* record = program.recording().launcher().window())
            delete record;
    }

    RecordWindow* openRecordWindow() {
        program.window().action(QStringLiteral("mnuPlayRecord"))->trigger();
        return program.recording().launcher().window();
    }
    // The recording window's Start/Stop label, clicked.
    static void clickStartStop(RecordWindow* record) {
        QWidget* label1 = record->findChild<QWidget*>(QStringLiteral("Label1"));
        test::press(label1);
        test::release(label1);
    }
    // Starts a take, then Exit with the save answering `saveResult`: the take is saved before
    // the shutdown stops the sources and the capture.
    void exitWithARunningTake(MciResult saveResult) {
        RecordWindow* record = openRecordWindow();
        const QString out = m_user.filePath(QStringLiteral("exit take.WAV"));
        record->studio().setFileText(out);
        media.setAnswer(QStringLiteral("save capture ") + QuoteMediaName(out), saveResult);
        clickStartStop(record);
        ASSERT_TRUE(record->studio().takeRunning());

        program.window().ExitProgram();
        const qsizetype saved = indexOf(QStringLiteral("save capture"));
        ASSERT_GE(saved, 0) << media.commands.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(sentAfter(saved, QStringLiteral("stop midi")));
        EXPECT_FALSE(media.commands.mid(0, saved).contains(QStringLiteral("stop midi")));
        EXPECT_FALSE(record->studio().takeRunning());
        EXPECT_FALSE(record->isVisible());
    }
    QLineEdit* fileBox() { return program.window().controlPanel().fileNameBox(); }
    qsizetype indexOf(const QString& start) const {
        for (qsizetype i = 0; i < media.commands.size(); ++i)
            if (media.commands[i].startsWith(start))
                return i;
        return -1;
    }
    bool sentAfter(qsizetype from, const QString& command) const {
        return media.commands.mid(from).contains(command);
    }

    QTemporaryDir m_user;
    Artwork art{Artwork::defaultFolder()};
    RecordingMidiPort port{{QStringLiteral("Port A")}};
    FakeMediaControl media;
    ScriptedPrompt prompt;
    ProgramWindow program{art, port, media, &prompt, m_user.path()};
};

TEST_F(ProgramRecordingTest, DefaultNameComesFromTheBoxsOwnText) {
    const QString folder = QDir(m_user.path()).filePath(QStringLiteral("songs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        QString boxText;
        QString expected;
    };
    // Short texts would resolve to long paths in the current folder; the box's text decides.
    // The folder of a name in capitals is the one on disk; a folder nothing matches stays.
    const Case cases[] = {
        {QStringLiteral("x"), m_user.path() + QStringLiteral("/ORVANTE.WAV")},
        {QStringLiteral(" ab "), m_user.path() + QStringLiteral("/ORVANTE.WAV")},
        {folder.toUpper() + QStringLiteral("/TUNE.SNG"), folder + QStringLiteral("/TUNE.WAV")},
        {folder.toUpper() + QStringLiteral("/NEW/TUNE.SNG"),
         folder.toUpper() + QStringLiteral("/NEW/TUNE.WAV")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxText.toStdString());
        fileBox()->setText(c.boxText);
        RecordWindow* record = openRecordWindow();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->findChild<QLineEdit*>(QStringLiteral("txtFile"))->text(), c.expected);
        delete record;
    }
}

// A score opened from a folder with small letters in its name: the box shows the name in
// capitals, the recording's default lies in the score's real folder, and Start records there.
class DefaultNameAfterOpenTest : public ProgramRecordingTest,
                                 public ::testing::WithParamInterface<bool> {};

TEST_P(DefaultNameAfterOpenTest, LiesInTheScoresRealFolder) {
    const QString folder = QDir(m_user.path()).filePath(QStringLiteral("My Songs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString score = QDir(folder).filePath(QStringLiteral("mySong.sng"));
    QFile file(score);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ScoreFileBytes(BuildScoreLines(ScoreDocument())));
    file.close();

    if (GetParam()) { // the Open dialog, the name typed into its path box
        program.window().action(QStringLiteral("mnuOpenfile"))->trigger();
        OpenDialog* dialog = program.files().dialogs().dialog();
        ASSERT_NE(dialog, nullptr);
        dialog->pathBox()->setText(score);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    } else { // as the command line opens it
        program.files().openNamedFile(score);
    }
    ASSERT_EQ(fileBox()->text(), score.toUpper());
    ASSERT_TRUE(prompt.told.isEmpty()) << prompt.told.join(QLatin1Char('\n')).toStdString();

    RecordWindow* record = openRecordWindow();
    ASSERT_NE(record, nullptr);
    const QString expected = QDir(folder).filePath(QStringLiteral("MYSONG.WAV"));
    EXPECT_EQ(record->findChild<QLineEdit*>(QStringLiteral("txtFile"))->text(), expected);
    clickStartStop(record);
    EXPECT_GE(indexOf(QStringLiteral("record capture overwrite into ") + QuoteMediaName(expected)),
              0)
        << media.commands.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompt.told.isEmpty()) << prompt.told.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(ProgramRecordingTest, DefaultNameAfterOpenTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& dialog) {
                             return std::string(dialog.param ? "OpenDialog" : "CommandLine");
                         });

TEST_F(ProgramRecordingTest, PlayAndRecordChooseTheSourceFromTheBoxAndOpenTheRealFile) {
    // A folder named "wav" shown upper-cased with its slash ends in "AV/": a score. A wave file
    // shown upper-cased plays under its real name.
    ASSERT_TRUE(QDir(m_user.path()).mkdir(QStringLiteral("wav")));
    QFile take(QDir(m_user.path()).filePath(QStringLiteral("Take.wav")));
    ASSERT_TRUE(take.open(QIODevice::WriteOnly));
    take.close();
    const QString folderText = m_user.path().toUpper() + QStringLiteral("/WAV/");
    const QString waveText = m_user.path().toUpper() + QStringLiteral("/TAKE.WAV");

    fileBox()->setText(folderText);
    program.window().action(QStringLiteral("mnuPlayScore"))->trigger();
    EXPECT_TRUE(program.playback().player().timerEnabled());
    EXPECT_EQ(indexOf(QStringLiteral("open waveaudio!")), -1)
        << media.commands.join(QLatin1Char('\n')).toStdString();
    program.window().action(QStringLiteral("mnuStop"))->trigger();
    EXPECT_TRUE(program.playback().player().stopRequested());

    media.commands.clear();
    fileBox()->setText(waveText);
    program.window().action(QStringLiteral("mnuPlayScore"))->trigger();
    const qsizetype opened = indexOf(QStringLiteral("open waveaudio!"));
    ASSERT_GE(opened, 0) << media.commands.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(media.commands[opened].contains(take.fileName()))
        << media.commands[opened].toStdString();

    // The recording window's Start goes by the same text: the folder name records the score.
    fileBox()->setText(folderText);
    program.playback().player().setTimerEnabled(false);
    RecordWindow* record = openRecordWindow();
    record->studio().setFileText(m_user.filePath(QStringLiteral("out.WAV")));
    clickStartStop(record);
    EXPECT_TRUE(record->studio().recordingScore());
    EXPECT_TRUE(program.playback().player().timerEnabled());
}

TEST_F(ProgramRecordingTest, ClosingTheMainWindowLeavesARunningTakeItsDevicesUntilItIsSaved) {
    LastWindowQuit& quit = program.lastWindowQuit();
    RecordWindow* record = openRecordWindow();
    const QString out = m_user.filePath(QStringLiteral("take.WAV"));
    record->studio().setFileText(out);
    clickStartStop(record);
    ASSERT_TRUE(record->studio().takeRunning());

    const qsizetype closedAt = media.commands.size();
    const qsizetype portClosures = port.closedHandles.size();
    program.window().close();
    EXPECT_FALSE(program.window().isVisible());
    EXPECT_TRUE(record->isVisible());
    EXPECT_FALSE(quit.nothingLeftOpen());
    // Nothing the take needs has gone: no capture stop, no MIDI output closed.
    EXPECT_EQ(media.commands.mid(closedAt), QStringList{})
        << media.commands.mid(closedAt).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(port.closedHandles.size(), portClosures);
    EXPECT_TRUE(program.playback().player().timerEnabled());

    // Stop: the take is saved, then the main window's shutdown runs.
    clickStartStop(record);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !record->studio().takeRunning(); }, 5000));
    const qsizetype saved = indexOf(QStringLiteral("save capture"));
    ASSERT_GT(saved, closedAt);
    EXPECT_TRUE(media.commands[saved].contains(out));
    EXPECT_TRUE(sentAfter(saved, QStringLiteral("stop cdaudio")));
    EXPECT_GT(port.closedHandles.size(), portClosures);
    // The score's player stopped with it: nothing is sent into the closed output.
    EXPECT_FALSE(program.playback().player().timerEnabled());
    EXPECT_EQ(record->studio().statusText(), RecordingText::statusFinished());

    // The program ends with its last window.
    EXPECT_FALSE(quit.nothingLeftOpen());
    record->close();
    EXPECT_TRUE(quit.nothingLeftOpen());
}

TEST_F(ProgramRecordingTest, ExitSavesARunningTakeBeforeAnythingCloses) {
    exitWithARunningTake(MciError::Ok);
    EXPECT_TRUE(prompt.told.isEmpty()) << prompt.told.join(QLatin1Char('|')).toStdString();
}

TEST_F(ProgramRecordingTest, ExitWithATakeThatCannotBeSavedSaysSo) {
    exitWithARunningTake(MciError::WriteFailed);
    ASSERT_EQ(prompt.told.size(), 1);
    EXPECT_TRUE(prompt.told[0].contains(m_user.filePath(QStringLiteral("exit take.WAV"))))
        << prompt.told[0].toStdString();
}

} // namespace
} // namespace orvante
