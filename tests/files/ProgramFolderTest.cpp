/*
 * Checks where the program looks for its data and where the user's files start. programFolderFor()
 * is given the program's folder and answers with the place of instrmid.txt, beside the program or
 * in ../share/orvante, falling back to the folder it was given. userFilesFolderFor() prefers the
 * program's folder, then the music folder, then the home folder. The tests build these layouts in
 * temporary folders.
 */
#include "files/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvante;

namespace {

// Creates the missing parent folders too, so a test names just the file. A failed assertion here
// leaves this helper, not the calling test.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(ProgramFolder, BuildFolderKeepsItsFilesBesideTheProgram) {
    QTemporaryDir root;
    touch(root.filePath("build/instrmid.txt"));
    EXPECT_EQ(programFolderFor(root.filePath("build")), QDir::cleanPath(root.filePath("build")));
}

TEST(ProgramFolder, InstalledProgramFindsItsDataFolder) {
    QTemporaryDir root;
    QDir().mkpath(root.filePath("usr/bin"));
    touch(root.filePath("usr/share/orvante/instrmid.txt"));
    EXPECT_EQ(programFolderFor(root.filePath("usr/bin")),
              QDir::cleanPath(root.filePath("usr/share/orvante")));
}

TEST(ProgramFolder, WithoutDataTheProgramsOwnFolderStands) {
    QTemporaryDir root;
    EXPECT_EQ(programFolderFor(root.path()), QDir::cleanPath(root.path()));
}

TEST(ProgramFolder, UserFilesStartInTheMusicFolderWhenTheProgramFolderIsReadOnly) {
    QTemporaryDir root;
    EXPECT_EQ(userFilesFolderFor(root.path(), root.filePath("Music")), root.path());
    // A path that cannot be a writable folder (a folder inside a plain file) even for root.
    touch(root.filePath("plain"));
    EXPECT_EQ(userFilesFolderFor(root.filePath("plain/folder"), root.filePath("Music")),
              root.filePath("Music"));
    // The music folder did not exist before, so the call above must have created it.
    EXPECT_TRUE(QFileInfo(root.filePath("Music")).isDir());
}

TEST(ProgramFolder, AFolderWithoutWritePermissionIsReadOnlyEvenForTheAdministrator) {
    QTemporaryDir root;
    const QString program = root.filePath("share/orvante");
    touch(program + "/instrmid.txt");
    // Read and enter for everyone, write for nobody.
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner |
                                                   QFile::ReadGroup | QFile::ExeGroup |
                                                   QFile::ReadOther | QFile::ExeOther));
    EXPECT_EQ(userFilesFolderFor(program, root.filePath("Music")), root.filePath("Music"));
    // Without a music folder to be had (its place is a plain file): the home folder.
    touch(root.filePath("plain"));
    EXPECT_EQ(userFilesFolderFor(program, root.filePath("plain/Music")), QDir::homePath());
    // Gives the write permission back, since without it the temporary folder's clean-up could not
    // delete the file inside.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
