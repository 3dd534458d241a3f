/*
 * Checks two things a start depends on: a lock file that one instance at a time can hold, and the
 * options read from the argument list. The tests that take a lock do so in a temporary folder,
 * which keeps them apart from the user's own lock. A dead owner is made with a real child process,
 * which must be gone before the takeover is tried.
 */
#include "app/SingleInstance.h"

#include "app/StartOptions.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvante;

TEST(SingleInstance, SecondInstanceIsRefusedUntilTheFirstEnds) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("orvante.lock"));
    auto first = std::make_unique<SingleInstance>(path);
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(first->acquire()); // asking again keeps it

    SingleInstance second(path);
    EXPECT_FALSE(second.acquire());

    first.reset();
    EXPECT_TRUE(second.acquire());
}

TEST(SingleInstance, LockLeftByACrashedRunIsTakenOver) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("orvante.lock"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The crashed run: takes the lock and dies without releasing it.
        QLockFile lock(path);
        // The _exit that follows runs no destructors, so QLockFile never unlocks and its file
        // stays on disk. The exit code tells the parent whether the lock was really taken.
        lock.setStaleLockTime(0);
        ::_exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    // Reaping matters here: until it is waited for, a dead child remains as a zombie and its pid
    // still exists.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(QFile::exists(path)); // left behind

    SingleInstance next(path);
    EXPECT_TRUE(next.acquire());
}

TEST(SingleInstance, DefaultLockIsPerUser) {
    const QString path = SingleInstance::defaultLockPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("orvante-%1.lock").arg(::getuid())));
}

TEST(StartOptions, StartWaitCanBeShortenedOrSkipped) {
    struct Case {
        QStringList args;
        bool ok;
        int waitMs;
    };
    // A refused list keeps the default wait: "-1" gives ok = false with 5000, not a wait of -1.
    const Case cases[] = {
        {{"orvante"}, true, 5000},
        {{"orvante", "--start-wait", "0"}, true, 0},
        {{"orvante", "--start-wait=250"}, true, 250},
        {{"orvante", "-w", "1000"}, true, 1000},
        {{"orvante", "--start-wait", "-1"}, false, 5000},
        {{"orvante", "--start-wait", "soon"}, false, 5000},
        {{"orvante", "--unknown"}, false, 5000},
    };
    for (const Case& c : cases) {
        const StartOptions options = StartOptions::parse(c.args);
        EXPECT_EQ(options.ok, c.ok) << c.args.join(' ').toStdString();
        EXPECT_EQ(options.startWaitMs, c.waitMs) << c.args.join(' ').toStdString();
        EXPECT_FALSE(options.exitNow);
    }
    const StartOptions help = StartOptions::parse({"orvante", "--help"});
    EXPECT_TRUE(help.exitNow);
    EXPECT_TRUE(help.message.contains(QStringLiteral("--start-wait <ms>")));
}
