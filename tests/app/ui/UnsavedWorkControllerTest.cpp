// The copy of the work in progress through the main window's own wiring: clicks on the staves,
// the boxes, Save As through the dialog, Open, the toolbar's Clear, Exit and an exit signal; and
// the next start after a crash (a program that went without closing its window).
#include "app/ControlPanel.h"
#include "app/MainWindow.h"
#include "app/ProgramWindow.h"
#include "files/ScoreFile.h"
#include "files/UnsavedWork.h"
#include "files/UnsavedWorkFile.h"
#include "files/UnsavedWorkKeeper.h"
#include "files/ui/FileDialogController.h"
#include "files/ui/OpenDialog.h"
#include "look/Artwork.h"
#include "look/PictureButton.h"
#include "look/Twips.h"
#include "recording/UnfinishedTakes.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "staff/ui/StaffController.h"
#include "staff/ui/StaffEditor.h"
#include "staff/ui/StaffView.h"
#include "support/FakeMediaControl.h"
#include "support/FileFlowFakes.h"
#include "support/MouseEvents.h"
#include "support/RecordingMidiPort.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace orvante {
namespace {

using orvante::testing::ScriptedPrompt;

// One click on the staves: the voice picks the staff, the column the place along it and the row
// the height.
struct Note {
    int voice;
    int column;
    int row;
};
// Each note has its own column and row, so a swapped or shifted note changes the saved bytes.
constexpr Note kNotes[] = {{1, 1, 9}, {1, 2, 5}, {1, 3, 12}, {1, 4, 7}};

// Runs of the program over one user's state folder, each as main() builds it.
class UnsavedWorkControllerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_user.isValid()); }

    QString stateFolder() const { return m_user.filePath(QStringLiteral("state/orvante")); }
    QString copyPath() const { return stateFolder() + QStringLiteral("/unsaved-score"); }

    // A start: the window loaded, the copy claimed, what the last run left offered.
    ProgramWindow& start() {
        // The old program must be gone before the new one is built. Assigning alone would build
        // the second while the first still held the copy, and its claim would then be refused.
        m_program.reset();
        m_program =
            std::make_unique<ProgramWindow>(m_art, m_port, m_media, &m_prompt, m_user.path());
        m_program->load();
        // Claiming the folder comes before the offer, since a program without the claim must not
        // offer what lies there.
        EXPECT_TRUE(m_program->unsavedWork().keepIn(stateFolder()));
        m_restored = m_program->offerWhatTheLastRunLeft();
        return *m_program;
    }
    // The program goes without closing its window, as a crash or kill -9 leaves things, once its
    // copy has caught up with the changes (on its own timer).
    void crash() {
        // Waits without forcing a write, so the keeper's own timer is tested too. The flush then
        // lets the worker finish before the window is destroyed without ExitProgram, which would
        // remove the copy.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !keeper().isPending(); }, 20000));
        m_program->unsavedWork().file()->flush();
        m_program.reset();
    }

    ScoreDocument& doc() { return m_program->window().document(); }
    UnsavedWorkKeeper& keeper() { return *m_program->unsavedWork().keeper(); }
    // Whatever is waiting is written, and the worker has done it.
    void settle() {
        // Two stages: the keeper hands over what is waiting, then the flush blocks until the
        // worker has dealt with it. Looking at the file after the first stage alone would be a
        // race.
        keeper().writeNow();
        m_program->unsavedWork().file()->flush();
    }
    // Reads the file afresh at each call. It gives nullopt when the file cannot be opened, and
    // otherwise whatever the decoder makes of the bytes.
    std::optional<UnsavedWork> copy() const {
        QFile file(copyPath());
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return decodeUnsavedWork(file.readAll());
    }

    // A note placed with the mouse (Unlock first: Open and Save As lock the staves).
    void click(const Note& note) {
        m_program->window().controlPanel().optUnlock()->click();
        StaffView* view = m_program->window().staffController().staves().staffView(note.voice);
        // The row height is in twips, so the product is divided to get widget pixels. The height
        // is counted from the top of the view, while the column's centre comes from the view
        // itself.
        const QPoint at(view->noteAreaRect(note.column).center().x(),
                        (PitchGrid::kRowHeight * note.row) / kTwipsPerPixel);
        test::press(view, Qt::LeftButton, at);
        test::release(view, Qt::LeftButton, at);
    }
    void clickNotes() {
        for (const Note& note : kNotes) {
            click(note);
        }
        // Checked in a second pass, so a later click that disturbed an earlier note is noticed. A
        // failed ASSERT leaves this helper only; the calling test runs on.
        for (const Note& note : kNotes) {
            ASSERT_EQ(doc().score().rowOf(note.voice, note.column), note.row);
        }
    }
    // The bytes a save would write now. The tests compare scores through them, which covers
    // whatever the file format holds.
    QByteArray saveBytes() { return ScoreFileBytes(BuildScoreLines(doc())); }

    // Save As through the dialog: the path typed into its path box, OK.
    void saveAs(const QString& path) {
        FileDialogController& dialogs = m_program->files().dialogs();
        m_program->window().action(QStringLiteral("mnuSaveAs"))->trigger();
        ASSERT_NE(dialogs.dialog(), nullptr);
        dialogs.dialog()->pathBox()->setText(path);
        QTest::mouseClick(dialogs.dialog()->okButton(), Qt::LeftButton);
    }

    QTemporaryDir m_user;
    Artwork m_art{Artwork::defaultFolder()};
    RecordingMidiPort m_port;
    FakeMediaControl m_media;
    ScriptedPrompt m_prompt;
    // Declared after the folder, artwork, port, media and prompt it is given, so it is destroyed
    // before them.
    std::unique_ptr<ProgramWindow> m_program;
    bool m_restored = false;
};

TEST_F(UnsavedWorkControllerTest, ClickedNotesAreInTheCopySoonAfterAndAStartLeavesNone) {
    start();
    EXPECT_FALSE(m_restored);
    EXPECT_TRUE(m_prompt.shown.isEmpty());
    // Waits past the longest delay the keeper allows itself, so a needless write would have
    // happened by now.
    QTest::qWait(UnsavedWorkKeeper::kLatestMs + 300);
    EXPECT_FALSE(keeper().isUnsaved());
    EXPECT_FALSE(QFile::exists(copyPath())) << "a copy of a score nobody changed";

    clickNotes();
    EXPECT_TRUE(keeper().isUnsaved());
    // Written by the worker on its own, shortly after.
    ASSERT_TRUE(QTest::qWaitFor([this] { return copy().has_value(); }, 20000));
    // The copy is loaded into a fresh document and compared by its save bytes, so nothing from the
    // running program can fill a gap in it.
    ScoreDocument restored;
    restoreUnsavedWork(restored, *copy());
    EXPECT_EQ(ScoreFileBytes(BuildScoreLines(restored)).toStdString(), saveBytes().toStdString());
}

TEST_F(UnsavedWorkControllerTest, ChangesThatNeverPauseAreStillWrittenAlongTheWay) {
    start();
    // A change every 100 ms for twice the longest wait: the copy is there before they end.
    bool writtenMeanwhile = false;
    for (int i = 0; i < 2 * UnsavedWorkKeeper::kLatestMs / 100; ++i) {
        // The text is different in each pass (100, 101, 102 and so on), so each one is a real
        // change that could put the write off again.
        doc().Text6().setText(QString::number(100 + i));
        QTest::qWait(100);
        // The flush waits for the worker but does not ask the keeper to write, so a file found
        // here came from the keeper's own limit.
        m_program->unsavedWork().file()->flush();
        writtenMeanwhile = writtenMeanwhile || QFile::exists(copyPath());
    }
    EXPECT_TRUE(writtenMeanwhile);
}

TEST_F(UnsavedWorkControllerTest, SaveAsOpenAndClearEndTheCopyAndAChangeAfterSaveAsKeepsIt) {
    start();
    const QString saved = m_user.filePath(QStringLiteral("tune.sng"));
    clickNotes();
    settle();
    ASSERT_TRUE(copy().has_value());
    saveAs(saved);
    ASSERT_TRUE(QFile::exists(saved));
    settle();
    EXPECT_FALSE(keeper().isUnsaved());
    EXPECT_FALSE(QFile::exists(copyPath())) << "saved, yet the copy is still there";

    // Save As takes the score when it is chosen: a change while its dialog is open is unsaved.
    m_program->window().action(QStringLiteral("mnuSaveAs"))->trigger();
    // This note is placed after the score was taken for saving, so other.sng is written without it
    // and the work has to stay unsaved.
    click({2, 6, 3});
    FileDialogController& dialogs = m_program->files().dialogs();
    dialogs.dialog()->pathBox()->setText(m_user.filePath(QStringLiteral("other.sng")));
    QTest::mouseClick(dialogs.dialog()->okButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(keeper().isUnsaved());
    ASSERT_TRUE(copy().has_value());
    // The origin has already moved to the new file, although the copy holds one note more than
    // that file.
    EXPECT_EQ(copy()->origin, m_user.filePath(QStringLiteral("other.sng")));

    m_program->files().openNamedFile(saved);
    settle();
    EXPECT_FALSE(keeper().isUnsaved());
    EXPECT_FALSE(QFile::exists(copyPath())) << "loaded, yet the copy is still there";

    click({3, 2, 4});
    settle();
    ASSERT_TRUE(copy().has_value());
    // Opening a file makes it the origin, so the name from the earlier Save As must no longer
    // appear.
    EXPECT_EQ(copy()->origin, saved);
    PictureImage* clear = m_program->window().controlPanel().toolbar().icon(5);
    test::press(clear);
    test::release(clear);
    settle();
    EXPECT_FALSE(keeper().isUnsaved());
    EXPECT_FALSE(QFile::exists(copyPath())) << "cleared, yet the copy is still there";
}

TEST_F(UnsavedWorkControllerTest, ExitRemovesTheCopyAndAnExitSignalKeepsTheLatestChange) {
    start();
    clickNotes();
    settle();
    ASSERT_TRUE(QFile::exists(copyPath()));
    m_program->window().ExitProgram();
    // Looked at with no settle() before it: the removal has to be complete when ExitProgram
    // returns.
    EXPECT_FALSE(QFile::exists(copyPath())) << "Exit left the copy";

    start();
    EXPECT_TRUE(m_prompt.asked.isEmpty());
    // Must come before the signal is sent, because the default action of SIGTERM would end the
    // whole test process.
    m_program->endOnExitSignals();
    clickNotes();
    // Taken before the loop runs, as the reference for what the signal's end must save.
    const QByteArray expected = saveBytes();
    // If the timer had already written the copy, the test would pass without the signal doing
    // anything.
    ASSERT_FALSE(QFile::exists(copyPath())) << "written before the test could send the signal";
    // The signal comes before the copy's wait is over; the loop ends as main() runs it.
    QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
    // Ends the loop after 10 seconds if the signal does not. Its code 99 cannot be mistaken for
    // the 0 of a proper end.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    ASSERT_EQ(QCoreApplication::exec(), 0);
    const std::optional<UnsavedWork> kept = copy();
    ASSERT_TRUE(kept.has_value()) << "the signal's end lost the unsaved work";
    ScoreDocument restored;
    restoreUnsavedWork(restored, *kept);
    EXPECT_EQ(ScoreFileBytes(BuildScoreLines(restored)).toStdString(), expected.toStdString());
}

TEST_F(UnsavedWorkControllerTest, TheNextStartRestoresTheWorkAsItWasAndItSavesTheSameBytes) {
    start();
    clickNotes();
    doc().Text6().setText(QStringLiteral("97"));
    doc().Inst(1).setText(QStringLiteral("80"));
    doc().setVoiceOn(2, true);
    doc().Text4().setText(QStringLiteral("6"));
    // The test never creates this take; what matters is that its name stands in the box and must
    // come back after the crash.
    m_program->files().openNamedFile(m_user.filePath(QStringLiteral("take.wav")));
    // Both the bytes and the box text are read now, since crash() destroys the document and the
    // window.
    const QByteArray expected = saveBytes();
    const QString box = m_program->window().controlPanel().fileNameBox()->text();
    ASSERT_TRUE(box.endsWith(QStringLiteral("TAKE.WAV"))) << box.toStdString();
    crash();

    // Set before start(), because the question is asked and answered inside it.
    m_prompt.answer = true;
    // Emptied so that the instrument message searched for below can only come from the second run.
    m_port.messages.clear();
    start();
    ASSERT_EQ(m_prompt.asked.size(), 1);
    EXPECT_EQ(m_prompt.askedDefaults.front(), UserPrompt::Answer::Yes);
    EXPECT_TRUE(m_prompt.asked.front().contains(QStringLiteral("a new score")))
        << m_prompt.asked.front().toStdString();
    EXPECT_TRUE(m_restored);
    EXPECT_TRUE(keeper().isUnsaved()) << "restored work must count as unsaved";
    EXPECT_EQ(saveBytes().toStdString(), expected.toStdString());
    EXPECT_EQ(doc().Text6().text(), QStringLiteral("97"));
    EXPECT_TRUE(doc().voiceOn(2));
    EXPECT_EQ(m_program->window().controlPanel().fileNameBox()->text(), box);
    // The box ends in capitals, "TAKE.WAV", but the path behind it must keep its real case: on a
    // case-sensitive file system the other spelling is a different file.
    EXPECT_EQ(m_program->files().chosenFileName().real(),
              m_user.filePath(QStringLiteral("take.wav")));
    // Restoring the text "80" for voice 1 is not enough: the port must also receive "program 1
    // 80", or the voice would play with another sound.
    const std::vector<std::string> sent = test::describeMessages(m_port);
    EXPECT_NE(std::ranges::find(sent, "program 1 80"), sent.end())
        << "the restored instrument was not sent: " << ::testing::PrintToString(sent);

    // Saved now: the same bytes the first run would have saved; the copy goes.
    const QString path = m_user.filePath(QStringLiteral("after.sng"));
    saveAs(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), expected.toStdString());
    settle();
    EXPECT_FALSE(QFile::exists(copyPath()));
}

TEST_F(UnsavedWorkControllerTest, TheQuestionNamesTheFileTheWorkCameFrom) {
    start();
    const QString saved = m_user.filePath(QStringLiteral("first.sng"));
    // Saving first gives the score an origin; the note clicked afterwards is then unsaved work
    // belonging to that file.
    saveAs(saved);
    click({1, 8, 8});
    crash();
    m_prompt.answer = false;
    start();
    ASSERT_EQ(m_prompt.asked.size(), 1);
    EXPECT_TRUE(m_prompt.asked.front().contains(QDir::toNativeSeparators(saved)))
        << m_prompt.asked.front().toStdString();
    // No: the work is gone, the staves are as at any start.
    EXPECT_FALSE(m_restored);
    // Column 8 is a rest again, so declining dropped the clicked note from the staves as well as
    // from the keeper.
    EXPECT_TRUE(doc().score().isRest(1, 8));
    EXPECT_FALSE(keeper().isUnsaved());
    m_program->unsavedWork().file()->flush();
    EXPECT_FALSE(QFile::exists(copyPath()));
}

TEST_F(UnsavedWorkControllerTest, AnUnreadableCopyIsToldAndKeptAsideAndNothingOfItLoaded) {
    ASSERT_TRUE(QDir().mkpath(stateFolder()));
    start();
    clickNotes();
    settle();
    crash();
    // Damaged between two runs, when no program holds the copy or could write over the change.
    QFile damaged(copyPath());
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    QByteArray bytes = damaged.readAll();
    bytes.chop(40); // cut, as a broken disk could leave it
    // The file is emptied first because the cut bytes are shorter, and the old tail would
    // otherwise remain behind them.
    damaged.resize(0);
    damaged.write(bytes);
    damaged.close();

    start();
    // There is nothing to choose, so the user gets a message and no question.
    EXPECT_TRUE(m_prompt.asked.isEmpty());
    ASSERT_EQ(m_prompt.told.size(), 1);
    EXPECT_TRUE(m_prompt.told.front().contains(QStringLiteral("cannot be read")));
    // Exactly one file may be set aside, and the message has to name it so that the user can find
    // it.
    const QStringList aside = QDir(stateFolder()).entryList({QStringLiteral("*.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(m_prompt.told.front().contains(aside.front()))
        << m_prompt.told.front().toStdString();
    QFile kept(QDir(stateFolder()).filePath(aside.front()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The file set aside holds the damaged bytes unchanged, so a rescue by hand remains possible.
    EXPECT_EQ(kept.readAll(), bytes);
    for (const Note& note : kNotes) {
        EXPECT_TRUE(doc().score().isRest(note.voice, note.column));
    }
    // The program goes on keeping its own work.
    click({1, 5, 5});
    settle();
    EXPECT_TRUE(copy().has_value());
}

TEST_F(UnsavedWorkControllerTest, TheWorkAndACutTakeAreBothToldWorkFirst) {
    const QString take = m_user.filePath(QStringLiteral("cut.WAV.partial.wav"));
    {
        // An empty file is enough to stand for a cut take. The inner block closes it before the
        // program looks for it.
        QFile file(take);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A local of the test, while the program is a member that outlives the test body. The program
    // therefore has to be reset by hand at the end.
    UnfinishedTakes takes(stateFolder() + QStringLiteral("/unfinished-takes"));
    takes.add(take);
    start();
    clickNotes();
    settle();
    crash();

    m_prompt.answer = true;
    // Built step by step instead of through start(), because the list of takes has to be set
    // before the offer is made. crash() has already removed the previous program.
    m_program = std::make_unique<ProgramWindow>(m_art, m_port, m_media, &m_prompt, m_user.path());
    m_program->recording().setUnfinishedTakes(&takes);
    m_program->load();
    ASSERT_TRUE(m_program->unsavedWork().keepIn(stateFolder()));
    EXPECT_TRUE(m_program->offerWhatTheLastRunLeft());
    // "shown" holds questions and messages together in order, so its first entry matching the
    // question proves that the work came before the take. value(0) gives an empty string when a
    // list is empty, where an index would be invalid.
    ASSERT_EQ(m_prompt.shown.size(), 2);
    EXPECT_EQ(m_prompt.shown[0], m_prompt.asked.value(0));
    EXPECT_EQ(m_prompt.shown[1], m_prompt.told.value(0));
    EXPECT_TRUE(m_prompt.told.value(0).contains(take));
    m_program.reset(); // before the list it points to
}

TEST_F(UnsavedWorkControllerTest, ASecondProgramLeavesTheCopyOfTheFirstAlone) {
    start();
    clickNotes();
    settle();
    // The raw bytes are kept, not the decoded work, so even a rewrite with the same notes but
    // other bytes would show.
    const QByteArray first = [this] {
        QFile file(copyPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    ScriptedPrompt otherPrompt;
    // It runs beside the first program on the same user folder, with its own prompt so that their
    // questions cannot mix.
    ProgramWindow second(m_art, m_port, m_media, &otherPrompt, m_user.path());
    second.load();
    QString why;
    EXPECT_FALSE(second.unsavedWork().keepIn(stateFolder(), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(second.offerWhatTheLastRunLeft());
    EXPECT_TRUE(otherPrompt.shown.isEmpty()) << "offered the running program's work";
    // A change gives the second program something to write, and its Exit a reason to clean up;
    // neither may reach the first one's file.
    second.window().document().score().setHeadTop(2, 2, PitchGrid::HeadTopOf(3));
    second.window().ExitProgram();
    QFile file(copyPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), first);
}

TEST_F(UnsavedWorkControllerTest, TheLeftCopyIsUntouchedUntilTheUserHasAnswered) {
    start();
    clickNotes();
    settle();
    crash();
    const QByteArray left = [this] {
        QFile file(copyPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    // Stops short of the offer, which leaves the program as it is while the question is still
    // open.
    m_program = std::make_unique<ProgramWindow>(m_art, m_port, m_media, &m_prompt, m_user.path());
    m_program->load();
    ASSERT_TRUE(m_program->unsavedWork().keepIn(stateFolder()));
    // A change made at this point would normally be written within the longest wait. Writing it
    // would destroy the work the user has not yet decided about.
    doc().score().setHeadTop(3, 3, PitchGrid::HeadTopOf(3));
    QTest::qWait(UnsavedWorkKeeper::kLatestMs + 300);
    m_program->unsavedWork().file()->flush();
    QFile file(copyPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), left);
}

} // namespace
} // namespace orvante
