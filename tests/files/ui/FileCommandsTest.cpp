/*
 * Drives the Open File and Save As actions and the File button through real widgets and the real
 * dialog, with only the prompts scripted. A test triggers a command, works the dialog that
 * m_commands then shows, and checks the file name box, the hidden buttons for the kind of file,
 * the score and the number of times the lock was selected. The process is moved into a temporary
 * folder before each test, because the dialog starts in the current folder, and moved back
 * afterwards.
 */
#include "files/ui/FileCommands.h"

#include "files/ui/FileDialogController.h"
#include "files/ui/FileList.h"
#include "files/ui/OpenDialog.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "support/FileFlowFakes.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace orvante;
using orvante::testing::ScriptedPrompt;

namespace {

// The commands over a stand-in for the main window's controls, in a program folder holding one
// score and one wave file.
class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_before = QDir::currentPath();
        // m_commands already exists when this runs, so the dialog must look up the current folder
        // when it is shown and not when the commands are built.
        QDir::setCurrent(m_dir.path());
        ScoreDocument other;
        // The document under test starts without this note, so finding it there later proves that
        // the file was loaded.
        other.score().setHeadTop(1, 2, PitchGrid::HeadTopOf(4));
        QFile score(m_dir.filePath(QStringLiteral("song.sng")));
        ASSERT_TRUE(score.open(QIODevice::WriteOnly));
        score.write(ScoreFileBytes(BuildScoreLines(other)));
        score.close();
        QFile wave(m_dir.filePath(QStringLiteral("Take.wav")));
        // Opening for writing creates the file and it stays empty. The tests use a wave file only
        // by its name.
        ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
    }
    void TearDown() override { QDir::setCurrent(m_before); }

    FileCommands::Widgets widgets() {
        FileCommands::Widgets w;
        w.window = &m_window;
        w.openFile = &m_openFile;
        w.saveAs = &m_saveAs;
        w.loadFile = m_loadFile;
        w.fileNameBox = m_text5;
        // These controls take turns with the file name box in one place: when the box is shown
        // they have to be hidden.
        w.sharingTheBox = {m_combo1, m_combo2, m_text1};
        w.editingModule = m_module;
        // The counter shows how often the lock was selected. The flag can be cleared by a test, as
        // if the user had unlocked the staves again.
        w.selectLock = [this] {
            ++m_lockSelections;
            m_locked = true;
        };
        return w;
    }
    // Asks for the dialog anew at each call, because a pointer kept from an earlier command may
    // belong to a dialog that has since been closed.
    OpenDialog& dialog() {
        OpenDialog* shown = m_commands.dialogs().dialog();
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    void choose(const QString& name) {
        const QList<QListWidgetItem*> items =
            dialog().fileList()->findItems(name, Qt::MatchExactly);
        // A failure here leaves only choose(), and the test goes on without a file having been
        // chosen.
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        dialog().fileList()->setCurrentItem(items.front());
        QTest::mouseClick(dialog().okButton(), Qt::LeftButton);
    }

    QTemporaryDir m_dir;
    QString m_before;
    QWidget m_window;
    QAction m_openFile{QStringLiteral("Open File")};
    QAction m_saveAs{QStringLiteral("Save As")};
    // The controls are children of m_window, which deletes them, so the fixture keeps plain
    // pointers.
    QPushButton* m_loadFile = new QPushButton(QStringLiteral("File"), &m_window);
    QLineEdit* m_text5 = new QLineEdit(&m_window);
    QComboBox* m_combo1 = new QComboBox(&m_window);
    QComboBox* m_combo2 = new QComboBox(&m_window);
    QLineEdit* m_text1 = new QLineEdit(&m_window);
    QWidget* m_module = new QWidget(&m_window);
    int m_lockSelections = 0;
    bool m_locked = false;
    ScoreDocument m_doc;
    ScriptedPrompt m_prompt;
    // Must stay the last member: widgets() hands out the controls declared above, which have to
    // exist by then, and the commands are destroyed before anything they refer to.
    FileCommands m_commands{widgets(), m_doc, &m_prompt};
};

TEST_F(FileCommandsTest, MenuAndFileButtonOpenTheDialogWithTheirPatterns) {
    m_window.show();
    m_text5->hide(); // the instrument list and program number in its place
    m_saveAs.trigger();
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Save As"));
    EXPECT_EQ(dialog().patternBox()->text(), QStringLiteral("*.sng"));
    EXPECT_EQ(dialog().parentWidget(), &m_window);
    EXPECT_TRUE(m_text5->isHidden()); // Save As leaves the panel alone

    // The Save As dialog is still open at this point, so Open File has to change the caption and
    // pattern of what is already on the screen.
    m_openFile.trigger();
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Open"));
    EXPECT_EQ(dialog().patternBox()->text(), QStringLiteral("*.sng;*.wav;*.mid"));
    EXPECT_FALSE(m_text5->isHidden());
    for (QWidget* other : {static_cast<QWidget*>(m_combo1), static_cast<QWidget*>(m_combo2),
                           static_cast<QWidget*>(m_text1)}) {
        EXPECT_TRUE(other->isHidden());
    }

    QTest::mouseClick(m_loadFile, Qt::LeftButton);
    EXPECT_EQ(dialog().patternBox()->text(), QStringLiteral("*.sng;*.wav"));
    // Showing a dialog selects no kind of file, so nothing has been locked after three commands.
    EXPECT_EQ(m_lockSelections, 0);
}

TEST_F(FileCommandsTest, OkNamesTheFileInTextFiveAndAKindThatBecomesSelectedSelectsLock) {
    m_openFile.trigger();
    choose(QStringLiteral("song.sng"));
    // The box shows the path in capitals, which would not find the file where case matters. The
    // real spelling is kept apart and is looked up by the shown text further down.
    EXPECT_EQ(m_text5->text(), m_dir.filePath(QStringLiteral("song.sng")).toUpper());
    EXPECT_TRUE(m_commands.optScore()->isChecked());
    // The radio button only remembers the kind of file: it belongs to the editing module and is
    // not seen by the user.
    EXPECT_TRUE(m_commands.optScore()->isHidden());
    EXPECT_EQ(m_commands.optScore()->parentWidget(), m_module);
    EXPECT_EQ(m_commands.optScore()->text(), QStringLiteral(".sng"));
    EXPECT_EQ(m_commands.optWav()->text(), QStringLiteral(".wav"));
    EXPECT_EQ(m_lockSelections, 1);
    EXPECT_EQ(m_doc.score().headTop(1, 2), PitchGrid::HeadTopOf(4));
    EXPECT_EQ(m_commands.chosenFileName().realFor(m_text5->text()),
              m_dir.filePath(QStringLiteral("song.sng")));

    // A wave file: its kind becomes selected, which locks again.
    m_locked = false;
    QTest::mouseClick(m_loadFile, Qt::LeftButton);
    choose(QStringLiteral("Take.wav"));
    EXPECT_EQ(m_text5->text(), m_dir.filePath(QStringLiteral("TAKE.WAV")).toUpper());
    EXPECT_TRUE(m_commands.optWav()->isChecked());
    EXPECT_FALSE(m_commands.optScore()->isChecked());
    EXPECT_TRUE(m_locked);
    EXPECT_EQ(m_commands.chosenFileName().realFor(m_text5->text()),
              m_dir.filePath(QStringLiteral("Take.wav")));

    // The same kind again selects nothing: the staves the user unlocked stay unlocked.
    QTest::mouseClick(m_loadFile, Qt::LeftButton);
    choose(QStringLiteral("Take.wav"));
    // The count so far: 1 for the score, 2 for the wave file, and still 2 after the same wave file
    // again. Saving as copy.sng below turns the kind back to score and makes it 3.
    EXPECT_EQ(m_lockSelections, 2);
    m_saveAs.trigger();
    // The path box already holds the folder with its slash, so the typed name completes the path.
    QTest::keyClicks(dialog().pathBox(), QStringLiteral("copy.sng"));
    QTest::mouseClick(dialog().okButton(), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("copy.sng"))));
    EXPECT_TRUE(m_commands.optScore()->isChecked());
    EXPECT_EQ(m_lockSelections, 3);
    EXPECT_TRUE(m_prompt.told.isEmpty());
}

} // namespace
