/*
 * Works the Open and Save As dialog with mouse and keys while a recording host and a scripted
 * prompt stand in for the main window and the message boxes. A command on m_control shows the
 * dialog in the current folder; a click on a file fills the path box, and OK passes that path on,
 * which loads or saves a score or just names the file. The tests then check the document, the
 * files on disk, and what the host and the prompt recorded. Each test runs in its own temporary
 * folder, which is made the current one first.
 */
#include "files/ui/OpenDialog.h"

#include "files/ChosenFileName.h"
#include "files/ui/DriveList.h"
#include "files/ui/FileDialogController.h"
#include "files/ui/FileList.h"
#include "files/ui/FolderList.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "support/FileFlowFakes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvante;
using orvante::testing::RecordingFileHost;
using orvante::testing::ScriptedPrompt;
using Kind = FileFlowHost::FileKind;

namespace {

// The marker for a file that cannot be opened keeps a missing file from being taken for an empty
// one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QStringList listed(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

// The dialog in the program's folder (a temporary one here) holding a score in small and mixed
// letters, a wave and a MIDI file, a text file and a subfolder with a score of its own.
class OpenDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary folder may be reached through a symbolic link, while the system reports
        // the current folder with links resolved. The tests compare paths as text, so they start
        // from the resolved one.
        m_folder = QDir(m_dir.path()).canonicalPath();
        m_before = QDir::currentPath();
        QDir::setCurrent(m_folder);
        // The mixed case makes the real name differ from the capitals the dialog shows. This note
        // is in voice 2 on row 6 and that of the score in the subfolder in voice 4 on row 3, so a
        // test can tell which file was loaded.
        writeBytes(file(QStringLiteral("tune.Sng")), scoreWithNote(2, 6));
        writeBytes(file(QStringLiteral("a.wav")), "RIFF");
        writeBytes(file(QStringLiteral("b.mid")), "MThd");
        writeBytes(file(QStringLiteral("notes.txt")), "text");
        QDir(m_folder).mkdir(QStringLiteral("sub"));
        writeBytes(file(QStringLiteral("sub/inner.sng")), scoreWithNote(4, 3));
        // The last root is never created and plays the part of a drive that cannot be read. The
        // other two both hold the program's folder.
        m_control.setDriveRoots(
            {QStringLiteral("/"), m_folder, m_folder + QStringLiteral("/gone")});
    }
    void TearDown() override { QDir::setCurrent(m_before); }

    QString file(const QString& name) const { return m_folder + QLatin1Char('/') + name; }

    static QByteArray scoreWithNote(int voice, int row) {
        ScoreDocument doc;
        // The note is always in column 1, where the tests look for it after loading.
        doc.score().setHeadTop(voice, 1, PitchGrid::HeadTopOf(row));
        return ScoreFileBytes(BuildScoreLines(doc));
    }

    OpenDialog& dialog() {
        OpenDialog* shown = m_control.dialog();
        EXPECT_NE(shown, nullptr);
        return *shown;
    }

    // Entries are found by their ending, as a row of the folder list may have something in front
    // of the name. Exactly one row must match, or the click could land on the wrong one.
    void click(QListWidget* list, const QString& text, bool twice = false) {
        const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchEndsWith);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        const QPoint at = list->visualItemRect(items.front()).center();
        // Item views take their mouse events at the viewport, and the position is relative to it.
        // Events sent to the list itself would not reach the row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice) {
            // The double click follows a single one, as with a real mouse, so the row is already
            // selected when it arrives.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        }
    }

    // True while the document is as it was at the start: rests in every voice and column, and 36
    // in Text4. Loading one of the scores made here puts a note in and so turns it false.
    bool scoreUntouched() const {
        for (int v = 1; v <= Score::kVoices; ++v) {
            for (int c = 1; c <= m_doc.score().NoteCount(); ++c) {
                if (!m_doc.score().isRest(v, c)) {
                    return false;
                }
            }
        }
        return m_doc.Text4().text() == QStringLiteral("36");
    }

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_before;
    ScoreDocument m_doc;
    RecordingFileHost m_host;
    ScriptedPrompt m_prompt;
    ChosenFileName m_chosen;
    // Comes last because it is built from the document, host, prompt and chosen name above and
    // must be gone before they are.
    FileDialogController m_control{m_doc, m_host, m_prompt, m_chosen, nullptr};
};

TEST_F(OpenDialogTest, EachCommandShowsTheOneModelessDialogWithItsCaptionAndPattern) {
    struct Case {
        const char* caption;
        QString pattern;
        QStringList files;
        int fileNameBoxShown;
    };
    const Case cases[] = {
        {"Open",
         QStringLiteral("*.sng;*.wav;*.mid"),
         {QStringLiteral("a.wav"), QStringLiteral("b.mid"), QStringLiteral("tune.Sng")},
         1},
        {"Open",
         QStringLiteral("*.sng;*.wav"),
         {QStringLiteral("a.wav"), QStringLiteral("tune.Sng")},
         1},
        {"Save As", QStringLiteral("*.sng"), {QStringLiteral("tune.Sng")}, 0},
    };
    int command = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(command);
        // A new host and controller for each case hide those of the fixture, so the count of file
        // name box requests starts from zero and no dialog is left over from the case before.
        RecordingFileHost host;
        FileDialogController control(m_doc, host, m_prompt, m_chosen, nullptr);
        control.setDriveRoots({QStringLiteral("/"), m_folder});
        // Cases 0 and 1 are opened with a pattern and case 2 is Save As. The number goes up only
        // here, after the trace above has taken it for the failure messages.
        if (command++ < 2) {
            control.ShowOpenDialog(c.pattern);
        } else {
            control.ShowSaveDialog();
        }
        OpenDialog* shown = control.dialog();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->objectName(), QStringLiteral("openDlg"));
        EXPECT_TRUE(shown->isVisible());
        EXPECT_FALSE(shown->isModal());
        // The main window has to stay usable while the dialog is open, so nothing modal may be
        // active.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(shown->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(shown->patternBox()->text(), c.pattern);
        EXPECT_EQ(shown->pathBox()->text(), m_folder + QLatin1Char('/'));
        EXPECT_EQ(shown->folderList()->path(), m_folder);
        EXPECT_EQ(shown->driveList()->drive(), m_folder); // the longest root holding the folder
        // The pattern *.sng also finds tune.Sng, so case does not count in matching. The text file
        // fits none of the patterns and must not be listed.
        EXPECT_EQ(listed(shown->fileList()), c.files);
        EXPECT_EQ(host.fileNameBoxShown, c.fileNameBoxShown);
    }
    // The table spells the patterns out, so a change to one of the named patterns is noticed here.
    EXPECT_EQ(FileDialogController::openFilePattern(), cases[0].pattern);
    EXPECT_EQ(FileDialogController::fileButtonPattern(), cases[1].pattern);
    EXPECT_EQ(FileDialogController::savePattern(), cases[2].pattern);
}

TEST_F(OpenDialogTest, ClickingAFileUpperCasesThePathAndOkLoadsItUnderItsRealName) {
    m_control.ShowOpenDialog(FileDialogController::openFilePattern());
    click(dialog().fileList(), QStringLiteral("tune.Sng"));
    EXPECT_EQ(dialog().pathBox()->text(), file(QStringLiteral("tune.Sng")).toUpper());
    QTest::mouseClick(dialog().okButton(), Qt::LeftButton);
    // The controller lets go of the dialog as soon as OK is done.
    EXPECT_EQ(m_control.dialog(), nullptr);
    EXPECT_EQ(m_host.text5, file(QStringLiteral("TUNE.SNG")).toUpper());
    EXPECT_EQ(m_host.kind, Kind::Score);
    EXPECT_EQ(m_doc.score().headTop(2, 1), PitchGrid::HeadTopOf(6));
    // The host was given capitals only, so the real spelling has to come from the chosen name.
    // Without it the file could not be found again where case matters.
    EXPECT_EQ(m_chosen.realFor(m_host.text5), file(QStringLiteral("tune.Sng")));
    EXPECT_TRUE(m_prompt.told.isEmpty());
}

TEST_F(OpenDialogTest, DoubleClickingAFileActsAsOk) {
    m_control.ShowOpenDialog(FileDialogController::openFilePattern());
    // Turns null by itself when the dialog is deleted, which a plain pointer could not show.
    QPointer<OpenDialog> shown = m_control.dialog();
    click(dialog().fileList(), QStringLiteral("tune.Sng"), true);
    EXPECT_EQ(m_control.dialog(), nullptr);
    // A delayed deletion waits for the event loop, and none is running in a test, so it is carried
    // out by hand. The dialog cannot be deleted on the spot, as the double click is still being
    // handled by its own list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(m_host.kind, Kind::Score);
    EXPECT_EQ(m_doc.score().headTop(2, 1), PitchGrid::HeadTopOf(6));
}

TEST_F(OpenDialogTest, WaveMidiAndFolderChoicesNameTheFileAndLeaveTheScore) {
    // The empty name stands for pressing OK without choosing a file.
    for (const QString& name : {QStringLiteral("a.wav"), QStringLiteral("b.mid"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        m_control.ShowOpenDialog(FileDialogController::openFilePattern());
        if (!name.isEmpty()) {
            click(dialog().fileList(), name);
        }
        QTest::mouseClick(dialog().okButton(), Qt::LeftButton);
        // With no file chosen the path box holds only the folder.
        EXPECT_EQ(m_host.text5, (m_folder + QLatin1Char('/') + name).toUpper());
        // What is not a score is reported as a wave, and that goes for the MIDI file and the bare
        // folder too.
        EXPECT_EQ(m_host.kind, Kind::Wave);
        EXPECT_TRUE(scoreUntouched());
    }
    // Three rounds give three lock selections although the kind is a wave each time. The host is
    // told at every OK, and this one does not compare with the kind before.
    EXPECT_EQ(m_host.lockSelections, 3);
    EXPECT_TRUE(m_prompt.told.isEmpty());
}

TEST_F(OpenDialogTest, CancelChangesNothingAndTheNextCommandStartsAfresh) {
    // Filled in beforehand, so that a Cancel that clears or replaces the name is noticed.
    m_host.text5 = QStringLiteral("/KEPT.WAV");
    m_control.ShowOpenDialog(FileDialogController::openFilePattern());
    // A changed folder and a chosen file give Cancel something to throw away. The next command
    // must not start from either of them.
    dialog().folderList()->setPath(m_folder + QStringLiteral("/sub"));
    click(dialog().fileList(), QStringLiteral("inner.sng"));
    QTest::mouseClick(dialog().cancelButton(), Qt::LeftButton);
    EXPECT_EQ(m_control.dialog(), nullptr);
    EXPECT_EQ(m_host.text5, QStringLiteral("/KEPT.WAV"));
    EXPECT_FALSE(m_host.kind.has_value());
    EXPECT_TRUE(scoreUntouched());

    // Escape cancels too; the dialog comes back in the program's folder.
    m_control.ShowSaveDialog();
    EXPECT_EQ(dialog().pathBox()->text(), m_folder + QLatin1Char('/'));
    EXPECT_EQ(dialog().folderList()->path(), m_folder);
    QTest::keyClick(&dialog(), Qt::Key_Escape);
    EXPECT_EQ(m_control.dialog(), nullptr);
    // Escape in Save As must write nothing, so the score made in SetUp() is still the only one in
    // the folder.
    EXPECT_EQ(QDir(m_folder).entryList({QStringLiteral("*.sng")}, QDir::Files),
              QStringList{QStringLiteral("tune.Sng")});
    EXPECT_FALSE(m_host.kind.has_value());
}

TEST_F(OpenDialogTest, OpenWhileInSaveAsModeTurnsTheSameDialogIntoAnOpenDialog) {
    m_control.ShowSaveDialog();
    OpenDialog* saveDialog = m_control.dialog();
    m_control.ShowOpenDialog(FileDialogController::fileButtonPattern());
    // The same pointer proves that the dialog was changed over and not replaced by a second one.
    EXPECT_EQ(m_control.dialog(), saveDialog);
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Open"));
    EXPECT_EQ(dialog().patternBox()->text(), FileDialogController::fileButtonPattern());
    // And back: Save As over Open reuses it too.
    m_control.ShowSaveDialog();
    EXPECT_EQ(m_control.dialog(), saveDialog);
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Save As"));
    EXPECT_EQ(listed(dialog().fileList()), QStringList{QStringLiteral("tune.Sng")});
    m_control.ShowOpenDialog(FileDialogController::fileButtonPattern());
    // Taken before OK, because a dialog still in Save As mode would write the empty score over
    // this file. The unchanged bytes and the loaded note together show that the last command
    // decided the mode.
    const QByteArray before = readAll(file(QStringLiteral("tune.Sng")));
    click(dialog().fileList(), QStringLiteral("tune.Sng"));
    QTest::mouseClick(dialog().okButton(), Qt::LeftButton);
    EXPECT_EQ(readAll(file(QStringLiteral("tune.Sng"))), before);    // not saved over
    EXPECT_EQ(m_doc.score().headTop(2, 1), PitchGrid::HeadTopOf(6)); // loaded
    EXPECT_TRUE(m_prompt.asked.isEmpty());
}

TEST_F(OpenDialogTest, SaveAsWritesTheScoreOfTheMomentItWasChosen) {
    m_doc.score().setHeadTop(1, 2, PitchGrid::HeadTopOf(8));
    // Taken just before the command, these are the bytes the file must hold. The note drawn in
    // voice 3 afterwards stays in the document but must not get into the file.
    const QByteArray captured = ScoreFileBytes(BuildScoreLines(m_doc));
    m_control.ShowSaveDialog();
    m_doc.score().setHeadTop(3, 3, PitchGrid::HeadTopOf(9)); // drawn while the dialog is open
    QTest::keyClicks(dialog().pathBox(), QStringLiteral("song.sng"));
    QTest::mouseClick(dialog().okButton(), Qt::LeftButton);
    EXPECT_EQ(readAll(file(QStringLiteral("song.sng"))), captured);
    EXPECT_EQ(m_host.text5, file(QStringLiteral("song.sng")).toUpper());
    EXPECT_EQ(m_host.kind, Kind::Score);

    // Without the ending nothing is written.
    m_control.ShowSaveDialog();
    // The name has no ending, so the dialog closes, one message is told and no file appears. The
    // kind still changes to a wave, as for any name that is not a score.
    QTest::keyClicks(dialog().pathBox(), QStringLiteral("other"));
    QTest::keyClick(dialog().pathBox(), Qt::Key_Return); // Enter is OK
    EXPECT_EQ(m_control.dialog(), nullptr);
    ASSERT_EQ(m_prompt.told.size(), 1);
    EXPECT_EQ(m_prompt.told.front(), ScoreFileFlow::extensionMessage());
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("other"))));
    EXPECT_EQ(m_host.kind, Kind::Wave);
}

TEST_F(OpenDialogTest, TheFolderListLeadsTheFileListAndFillsThePathBoxWhenPressed) {
    m_control.ShowOpenDialog(FileDialogController::openFilePattern());
    FolderList* dir1 = dialog().folderList();
    // The chain down to the folder, then its subfolders.
    EXPECT_TRUE(listed(dir1).last().endsWith(QStringLiteral("sub")));
    click(dialog().fileList(), QStringLiteral("a.wav"));
    // A press near the corner hits the first row. It does not enter the folder, but it writes the
    // folder and the selected file into the path box in their real spelling, where a click on the
    // file itself gives capitals.
    QTest::mousePress(dir1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(dir1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(dialog().pathBox()->text(), file(QStringLiteral("a.wav"))); // not upper-cased

    click(dir1, QStringLiteral("sub"), true);
    EXPECT_EQ(dir1->path(), file(QStringLiteral("sub")));
    EXPECT_EQ(dialog().fileList()->path(), file(QStringLiteral("sub")));
    EXPECT_EQ(listed(dialog().fileList()), QStringList{QStringLiteral("inner.sng")});
    // Entering the subfolder filled the file list anew and dropped the selected file, so a press
    // now gives the folder alone with its closing slash.
    QTest::mousePress(dir1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(dialog().pathBox()->text(), file(QStringLiteral("sub/"))); // no file selected

    click(dialog().fileList(), QStringLiteral("inner.sng"), true);
    // Voice 4 on row 3 is the note of the score in the subfolder, so the path was built from the
    // folder entered last.
    EXPECT_EQ(m_doc.score().headTop(4, 1), PitchGrid::HeadTopOf(3));
}

TEST_F(OpenDialogTest, AnUnreadableDriveSaysDeviceUnavailableAndKeepsTheFolder) {
    m_control.ShowOpenDialog(FileDialogController::openFilePattern());
    DriveList* drive1 = dialog().driveList();
    EXPECT_EQ(drive1->objectName(), QStringLiteral("Drive1"));
    drive1->chooseDrive(m_folder + QStringLiteral("/gone"));
    ASSERT_EQ(m_prompt.told, QStringList{QStringLiteral("Device Unavailable")});
    // The drive list stays on the drive that failed while the folder list keeps the last readable
    // folder, so the two disagree until another drive is chosen.
    EXPECT_EQ(drive1->drive(), m_folder + QStringLiteral("/gone"));
    EXPECT_EQ(dialog().folderList()->path(), m_folder);

    drive1->chooseDrive(QStringLiteral("/"));
    EXPECT_EQ(dialog().folderList()->path(), QStringLiteral("/"));
    // Still the one message from before: a drive that can be read is changed to without a word.
    EXPECT_EQ(m_prompt.told.size(), 1);

    // The real list holds the mounted roots, "/" first.
    const QStringList roots = DriveList::mountedRoots();
    ASSERT_FALSE(roots.isEmpty());
    EXPECT_EQ(roots.front(), QStringLiteral("/"));
}

} // namespace
