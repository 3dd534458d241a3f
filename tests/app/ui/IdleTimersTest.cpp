#include "app/MainWindow.h"
#include "app/ProgramWindow.h"
#include "app/RecordingController.h"
#include "look/Artwork.h"
#include "playback/PreciseTickClock.h"
#include "playback/ScorePlayer.h"
#include "recording/ui/RecordWindow.h"
#include "recording/ui/RecordWindowLauncher.h"
#include "support/FakeMediaControl.h"
#include "support/RecordingMidiPort.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace orvante {
namespace {

// The timers of the window's thread that run, on every object of every open window and of the
// application, as "<window>/<class>:<name>(<interval>)".
QStringList RunningTimers() {
    QStringList running;
    QList<QObject*> roots;
    for (QWidget* window : QApplication::topLevelWidgets())
        roots << window;
    roots << qApp;
    for (QObject* root : roots) {
        QList<QObject*> objects = root->findChildren<QObject*>();
        objects << root;
        for (QObject* object : objects) {
            for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(object))
                running << QStringLiteral("%1/%2:%3(%4 ms)")
                               .arg(root->objectName(),
                                    QLatin1String(object->metaObject()->className()),
                                    object->objectName())
                               .arg(timer.interval);
        }
    }
    return running;
}

struct ThreadState {
    QString name;
    long long switches = 0; // times the thread was switched to, so far
};

// Every thread of this process but the window's, by id, from /proc.
std::map<QString, ThreadState> OtherThreads() {
    std::map<QString, ThreadState> threads;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    const QString own = QString::number(::getpid());
    for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (id == own)
            continue;
        ThreadState state;
        QFile comm(tasks.filePath(id + QStringLiteral("/comm")));
        QFile status(tasks.filePath(id + QStringLiteral("/status")));
        if (!comm.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
            continue; // it ended meanwhile
        state.name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.contains("ctxt_switches:"))
                state.switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        threads.emplace(id, state);
    }
    return threads;
}

// What woke within one second of the window's event loop: the window's thread (each time its
// event loop woke beyond the second's own end: a timer, a posted call) and every other thread of
// the program (each time it was switched to: a timeout, a poll). Empty when nothing did.
QStringList WhatWokeInASecond() {
    const std::map<QString, ThreadState> before = OtherThreads();
    int wakes = 0;
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QMetaObject::Connection counting = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++wakes; });
    end.start(1000);
    loop.exec();
    QObject::disconnect(counting);
    const std::map<QString, ThreadState> after = OtherThreads();

    QStringList woke;
    // The loop wakes for its own end (the dispatcher may say so more than once).
    if (wakes > 4)
        woke << QStringLiteral("the window's thread woke %1 times (timers running: %2)")
                    .arg(wakes)
                    .arg(RunningTimers().join(QStringLiteral(", ")));
    for (const auto& [id, state] : after) {
        const auto earlier = before.find(id);
        if (earlier == before.end())
            woke << QStringLiteral("thread %1 \"%2\" started").arg(id, state.name);
        else if (state.switches != earlier->second.switches)
            woke << QStringLiteral("thread %1 \"%2\" woke %3 times")
                        .arg(id, state.name)
                        .arg(state.switches - earlier->second.switches);
    }
    return woke;
}

// Waits (at most five seconds) for a whole second in which nothing of the program wakes; what
// woke in the last second tried when there was none.
QStringList QuietSecondWithin5s() {
    QStringList woke;
    for (int second = 0; second < 5; ++second) {
        woke = WhatWokeInASecond();
        if (woke.isEmpty())
            break;
    }
    return woke;
}

// A program that waits for the user wakes nobody: no timer of the window's thread and no other
// thread (the player's clock, the workers) runs while nothing changes on screen, with the main
// window alone, with the recording window beside it, and after a playback has come and gone.
// Whatever runs at each step has a few seconds to settle (a message shows for five seconds);
// then a whole second must pass in which nothing wakes.
TEST(IdleTimers, NothingWakesWhileTheProgramWaits) {
    // A text box's blinking caret is the desktop's setting (it blinks only as long as the desktop
    // says): not blinking here, it shows no timer of the program's.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const auto restore = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
    Artwork art{Artwork::defaultFolder()};
    RecordingMidiPort port{{QStringLiteral("Port A")}};
    FakeMediaControl media;
    ProgramWindow program{art, port, media};
    program.load();
    program.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.window()));
    EXPECT_EQ(QuietSecondWithin5s(), QStringList());

    program.window().action(QStringLiteral("mnuPlayRecord"))->trigger();
    RecordWindow* record = program.recording().launcher().window();
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(record));
    EXPECT_EQ(QuietSecondWithin5s(), QStringList());

    // A playback: the player's clock ticks on its own thread until the Stop's tick ends it.
    ScorePlayer& player = program.playback().player();
    program.window().action(QStringLiteral("mnuPlayScore"))->trigger();
    ASSERT_TRUE(player.timerEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playPosition() >= 1; }, 5000));
    program.window().action(QStringLiteral("mnuStop"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.timerEnabled(); }, 5000));
    EXPECT_FALSE(program.playback().tickClock().isArmed());
    EXPECT_EQ(QuietSecondWithin5s(), QStringList());
    record->close();
}

} // namespace
} // namespace orvante
