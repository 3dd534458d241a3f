// A finished file put onto its name, and the syncs that make it survive a power cut.
#include "sound/audiofiles/FilePlacement.h"

#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace orvante {
namespace {

// Returns void because ASSERT macros need it; a failure leaves only this helper, and the calling
// test runs on. Opening with WriteOnly empties an existing file, and the bytes are flushed when
// file is destroyed on return.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The marker text keeps a file that cannot be opened apart from an empty one.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(FilePlacementTest, SyncsWhatIsThereAndSaysWhyNotOtherwise) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("take.wav"));
    writeFile(file, "RIFF");
    EXPECT_TRUE(SyncFileToDisk(file));
    EXPECT_TRUE(SyncFolder(dir.path()));

    const QString missing = dir.filePath(QStringLiteral("gone"));
    // Cleared before each call that should fail, so that a value left by an earlier step cannot
    // pass for this call's reason; the next two checks even expect the same one.
    errno = 0;
    EXPECT_FALSE(SyncFileToDisk(missing));
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_FALSE(SyncFolder(missing));
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_FALSE(SyncFolder(file)) << "a file is no folder";
    EXPECT_EQ(errno, ENOTDIR);
}

TEST(FilePlacementTest, ReplacesTheTargetInOneStepOnTheSameDisk) {
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("take.wav.partial.wav"));
    const QString target = dir.filePath(QStringLiteral("take.wav"));
    writeFile(target, "the old take");
    writeFile(from, "the new take");
    ASSERT_TRUE(MoveFileIntoPlace(from, target, target + QStringLiteral(".copy")));
    EXPECT_EQ(readFile(target), "the new take");
    EXPECT_FALSE(QFile::exists(from));
    // Listing the whole folder shows that neither the partial file nor the .copy name is left
    // over.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("take.wav")});

    // Nothing to move: the target stays as it was.
    EXPECT_FALSE(MoveFileIntoPlace(from, target, target + QStringLiteral(".copy")));
    EXPECT_EQ(readFile(target), "the new take");
}

TEST(FilePlacementTest, AcrossDisksTheCopyBesideTheTargetTakesItsName) {
    // The 1 MiB size matters: the first render of 100000 bytes fits beside the old one, the second
    // of 2 MiB cannot.
    test::SmallDisk other(1024 * 1024);
    if (!other.mounted()) {
        GTEST_SKIP() << "no second file system here: " << other.reason().toStdString();
    }
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("render.wav.partial"));
    const QString target = other.filePath(QStringLiteral("render.wav"));
    // The copy's name is on the target's disk, because a rename cannot cross file systems.
    const QString beside = other.filePath(QStringLiteral("render.wav.copy"));
    writeFile(target, "the old render");
    writeFile(from, QByteArray(100000, 'x'));
    ASSERT_TRUE(MoveFileIntoPlace(from, target, beside));
    EXPECT_EQ(readFile(target), QByteArray(100000, 'x'));
    EXPECT_FALSE(QFile::exists(from));
    EXPECT_FALSE(QFile::exists(beside));

    // A copy that does not fit: the target is untouched and nothing is left beside it.
    writeFile(from, QByteArray(2 * 1024 * 1024, 'y'));
    EXPECT_FALSE(MoveFileIntoPlace(from, target, beside));
    EXPECT_EQ(readFile(target), QByteArray(100000, 'x'));
    EXPECT_FALSE(QFile::exists(beside));
    // The source outlives a failed move, so the finished render is still there for another try.
    EXPECT_TRUE(QFile::exists(from));
}

} // namespace
} // namespace orvante
