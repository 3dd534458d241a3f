// The copy on disk: written whole by the worker (the latest request wins), removed, read back,
// an unreadable one kept aside, and one program at a time.
#include "files/UnsavedWorkFile.h"

#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>

using namespace orvante;

namespace {

// Builds a copy holding one note, on row 7 of voice 1, so the column alone tells one write request
// from another. The tests compare only the score part of two such copies, so the differing times
// of two calls do not matter.
UnsavedWork workWithNoteIn(int column) {
    ScoreDocument doc;
    doc.score().setHeadTop(1, column, PitchGrid::HeadTopOf(7));
    UnsavedWork work = captureUnsavedWork(doc);
    work.changed = QDateTime::currentDateTimeUtc();
    return work;
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class UnsavedWorkFileTest : public ::testing::Test {
protected:
    // Two levels below the temporary folder and not made by the fixture, so claim() has to create
    // the whole path.
    QString folder() const { return m_dir.filePath(QStringLiteral("state/orvante")); }
    QTemporaryDir m_dir;
};

TEST_F(UnsavedWorkFileTest, WritesTheLatestRequestAndRemovesIt) {
    UnsavedWorkFile file(folder());
    ASSERT_TRUE(file.claim()) << "the folder is made when missing";
    EXPECT_FALSE(file.readLeftOver().found);

    // Twenty requests with no flush between them. The test does not care how many of them reach
    // the disk, only that column 20 is what remains.
    for (int column = 1; column <= 20; ++column) {
        file.write(workWithNoteIn(column));
    }
    // The worker may still be writing when write() returns. Reading before the flush could find an
    // older copy or none at all.
    file.flush();
    const UnsavedWorkFile::LeftOver left = file.readLeftOver();
    ASSERT_TRUE(left.found);
    ASSERT_TRUE(left.work.has_value()) << left.error.toStdString();
    EXPECT_EQ(left.work->score, workWithNoteIn(20).scoreFile());
    // Nothing beside it: the new file of each write took the copy's name.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files),
              QStringList({QStringLiteral("unsaved-score"), QStringLiteral("unsaved-score.lock")}));

    // The removal follows at once, so the write may still be waiting when it is asked for. The
    // order of the calls must decide the outcome, whichever of them the worker has got to.
    file.write(workWithNoteIn(3));
    file.remove();
    file.flush();
    EXPECT_FALSE(QFile::exists(file.path())) << "a removal after a write must win";
    file.remove();
    file.write(workWithNoteIn(4));
    file.flush();
    EXPECT_TRUE(QFile::exists(file.path())) << "a write after a removal must win";
}

TEST_F(UnsavedWorkFileTest, WhatIsAskedLastIsDoneBeforeTheFileGoes) {
    {
        // There is no flush here. The end of the block destroys the object, which must both finish
        // the pending write and give up the claim; otherwise the next claim() fails or finds no
        // copy.
        UnsavedWorkFile file(folder());
        ASSERT_TRUE(file.claim());
        file.write(workWithNoteIn(9));
    }
    UnsavedWorkFile next(folder());
    ASSERT_TRUE(next.claim());
    const UnsavedWorkFile::LeftOver left = next.readLeftOver();
    ASSERT_TRUE(left.work.has_value());
    EXPECT_EQ(left.work->score, workWithNoteIn(9).scoreFile());
}

TEST_F(UnsavedWorkFileTest, OneProgramAtATimeKeepsTheCopy) {
    // Held by pointer so that reset() can end the first holder halfway through the test while the
    // second object lives on.
    auto first = std::make_unique<UnsavedWorkFile>(folder());
    ASSERT_TRUE(first->claim());
    first->write(workWithNoteIn(5));
    first->flush();

    UnsavedWorkFile second(folder());
    QString error;
    EXPECT_FALSE(second.claim(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("another ORVANTE"))) << error.toStdString();
    // It neither reads nor touches the copy of the program that holds it.
    EXPECT_FALSE(second.readLeftOver().found);
    // Without the claim both calls must have no effect. After them the copy still holds the note
    // in column 5; it is neither gone nor replaced by column 6.
    second.remove();
    second.write(workWithNoteIn(6));
    second.flush();
    EXPECT_EQ(decodeUnsavedWork(readAll(first->path()))->score, workWithNoteIn(5).scoreFile());

    first.reset();
    EXPECT_TRUE(second.claim()) << "free again once the first has gone";
}

TEST_F(UnsavedWorkFileTest, AnUnreadableCopyIsFoundAndKeptAsideWhole) {
    // The damaged copy has to lie there before claim(), so the folder is made by hand.
    ASSERT_TRUE(QDir().mkpath(folder()));
    // The first line is a proper format line, so it takes more than a look at the start of the
    // file to find this copy unreadable.
    const QByteArray garbage("ORVANTE UNSAVED WORK 1\nnot what it should be");
    {
        QFile copy(QDir(folder()).filePath(QStringLiteral("unsaved-score")));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(garbage);
    }
    UnsavedWorkFile file(folder());
    ASSERT_TRUE(file.claim());
    const UnsavedWorkFile::LeftOver left = file.readLeftOver();
    EXPECT_TRUE(left.found);
    EXPECT_FALSE(left.work.has_value());
    EXPECT_FALSE(left.error.isEmpty());

    // The returned path is where the bytes went. The copy's own name is free afterwards, so the
    // next read finds nothing left over.
    const QString aside = file.setAside();
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_TRUE(aside.startsWith(file.path() + QStringLiteral(".unreadable-")));
    EXPECT_EQ(readAll(aside), garbage);
    EXPECT_FALSE(QFile::exists(file.path()));
    EXPECT_FALSE(file.readLeftOver().found);
}

TEST_F(UnsavedWorkFileTest, AFailedWriteIsToldOnceAndSoIsTheRecovery) {
    UnsavedWorkFile file(folder());
    ASSERT_TRUE(file.claim());
    // The report may come from the worker's thread, so the list is guarded both where it grows and
    // where it is checked.
    std::mutex mutex;
    QStringList told;
    file.setProblemReport([&](const QString& text) {
        const std::lock_guard lock(mutex);
        told << text;
    });
    // A folder in the copy's way (the tests may run as root, whom permissions do not stop).
    ASSERT_TRUE(QDir().mkpath(file.path()));
    // Writes 1 and 2 fail, 3 and 4 succeed. The first failure gives one text and the first success
    // after it gives an empty one, so two reports are expected, not four. The flush after each
    // write keeps a later request from replacing one that has not been tried yet.
    file.write(workWithNoteIn(1));
    file.flush();
    file.write(workWithNoteIn(2));
    file.flush();
    // rmdir() removes only an empty folder, so this also shows that the failed writes left nothing
    // inside it.
    ASSERT_TRUE(QDir().rmdir(file.path()));
    file.write(workWithNoteIn(3));
    file.flush();
    file.write(workWithNoteIn(4));
    file.flush();

    const std::lock_guard lock(mutex);
    ASSERT_EQ(told.size(), 2) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(told[0].isEmpty());
    EXPECT_TRUE(told[1].isEmpty());
    EXPECT_TRUE(decodeUnsavedWork(readAll(file.path())).has_value());
}

} // namespace
