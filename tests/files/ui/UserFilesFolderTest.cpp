/*
 * Runs the file dialog and the recording window against a temporary program folder, first without
 * write permission and then with it. Each pass builds the folder, asks userFilesFolderFor for the
 * start folder, and hands that one result to the file commands and to the recording window's
 * launcher. The permissions on disk carry over from one pass to the next, so they are reset at the
 * end of each pass, and again before the temporary folder is removed.
 */
#include "files/ProgramFolder.h"
#include "files/ui/FileCommands.h"
#include "files/ui/FileDialogController.h"
#include "files/ui/FolderList.h"
#include "files/ui/OpenDialog.h"
#include "look/Artwork.h"
#include "recording/ui/RecordWindow.h"
#include "recording/ui/RecordWindowLauncher.h"
#include "score/ScoreDocument.h"
#include "support/FakeMediaControl.h"
#include "support/FakeRecordingHost.h"
#include "support/FileFlowFakes.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvante;
using orvante::testing::FakeRecordingHost;
using orvante::testing::ScriptedPrompt;

namespace {

// An installed program's folder stands in a temporary folder: its own files, and write
// permission taken away (as for a folder under /usr) unless the case keeps it.
class UserFilesFolderTest : public ::testing::Test {
protected:
    // Gives the owner write permission back, since the file inside could not be deleted from a
    // read-only folder when m_root removes its tree.
    void TearDown() override {
        QFile::setPermissions(programFolder(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString programFolder() const { return m_root.filePath(QStringLiteral("share/orvante")); }
    QString musicFolder() const { return m_root.filePath(QStringLiteral("home/Music")); }
    void makeProgramFolder(bool writable) {
        ASSERT_TRUE(QDir().mkpath(programFolder()));
        QFile own(QDir(programFolder()).filePath(QStringLiteral("instrmid.txt")));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.close();
        if (!writable) {
            ASSERT_TRUE(QFile::setPermissions(
                programFolder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        }
    }

    QTemporaryDir m_root;
};

TEST_F(UserFilesFolderTest, DialogAndRecordingNameStartInTheMusicFolderWhenTheProgramsIsReadOnly) {
    for (const bool writable : {false, true}) {
        SCOPED_TRACE(writable ? "writable program folder" : "read-only program folder");
        makeProgramFolder(writable);
        const QString start = userFilesFolderFor(programFolder(), musicFolder());
        const QString expected = writable ? programFolder() : musicFolder();
        ASSERT_EQ(start, expected);
        // Nothing above creates home/Music, so in the read-only pass this holds only if
        // userFilesFolderFor made the folder itself.
        EXPECT_TRUE(QFileInfo(start).isDir());

        // The file dialog of Open File and of Save As.
        QWidget window;
        QAction openFile;
        QAction saveAs;
        ScoreDocument document;
        ScriptedPrompt prompt;
        FileCommands files({.window = &window,
                            .openFile = &openFile,
                            .saveAs = &saveAs,
                            .loadFile = nullptr,
                            .fileNameBox = nullptr,
                            .sharingTheBox = {},
                            .editingModule = &window,
                            .selectLock = {},
                            .startFolder = start},
                           document, &prompt);
        for (QAction* command : {&openFile, &saveAs}) {
            // trigger() has to return with the dialog still up, so that its fields can be read and
            // Cancel clicked before the next command.
            command->trigger();
            OpenDialog* dialog = files.dialogs().dialog();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->pathBox()->text(), expected + QLatin1Char('/'));
            // The path box ends in a slash; cleanPath drops one from the list's path, so it can be
            // compared with the bare folder.
            EXPECT_EQ(QDir::cleanPath(dialog->folderList()->path()), expected);
            dialog->cancelButton()->click();
        }

        // The recording window's default name with an empty file-name box.
        FakeMediaControl media;
        FakeRecordingHost host;
        Artwork art(Artwork::defaultFolder());
        RecordWindowLauncher launcher(media, host, art, &window, &prompt);
        launcher.setStartFolder(start);
        RecordWindow* record = launcher.open();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->findChild<QLineEdit*>(QStringLiteral("txtFile"))->text(),
                  expected + QStringLiteral("/ORVANTE.WAV"));
        // Deleted while media, host and art, which its launcher was given, still exist.
        delete record;
        EXPECT_TRUE(prompt.told.isEmpty());
        // Without this the second pass would keep the first pass's read-only folder, because
        // mkpath accepts an existing folder and leaves its permissions alone. The framework's own
        // call after the test sets the same permissions again.
        TearDown();
    }
}

} // namespace
