/*
 * Checks the list file that carries the paths of unfinished recordings from one run to the next:
 * one object writes it, and later objects built on the same path read it and hand out each
 * leftover once.
 */
#include "recording/UnfinishedTakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvante {
namespace {

TEST(UnfinishedTakesTest, LeftOversAreTheListedFilesStillThereToldOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("state/orvante/unfinished-takes"));
    const QString kept = dir.filePath(QStringLiteral("kept take.WAV.partial.wav"));
    const QString saved = dir.filePath(QStringLiteral("saved.WAV.partial.wav"));
    const QString gone = dir.filePath(QStringLiteral("gone.WAV.partial.wav"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    {
        // A run that recorded three takes: one saved, one whose file was deleted since, and
        // one cut off by a crash.
        UnfinishedTakes run(list);
        run.add(saved);
        run.add(kept);
        // Added twice, yet it must come back once.
        run.add(kept);
        run.add(gone);
        run.remove(saved);
    }
    // The first object is gone by now, so the entries can only come from the list file.
    UnfinishedTakes next(list);
    EXPECT_EQ(next.takeLeftOvers(), QStringList{kept});
    EXPECT_TRUE(next.takeLeftOvers().isEmpty());
    // A third object finds nothing either, so taking the leftovers also emptied the stored list.
    EXPECT_TRUE(UnfinishedTakes(list).takeLeftOvers().isEmpty());
    EXPECT_TRUE(UnfinishedTakes::notice({kept}).contains(kept));
}

TEST(UnfinishedTakesTest, TheListLivesInTheUsersStateFolder) {
    const QByteArray before = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/state/of/user");
    EXPECT_EQ(UnfinishedTakes::defaultListFile(),
              QStringLiteral("/state/of/user/orvante/unfinished-takes"));
    // An empty variable counts as not set and leads to the folder under the home directory.
    qputenv("XDG_STATE_HOME", "");
    EXPECT_EQ(UnfinishedTakes::defaultListFile(),
              QDir::homePath() + QStringLiteral("/.local/state/orvante/unfinished-takes"));
    qputenv("XDG_STATE_HOME", before);
}

} // namespace
} // namespace orvante
