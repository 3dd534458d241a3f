#include "app/MainWindow.h"
#include "app/ProgramWindow.h"
#include "app/RecordingController.h"
#include "look/Artwork.h"
#include "recording/ui/RecordWindow.h"
#include "recording/ui/RecordWindowLauncher.h"
#include "support/FakeMediaControl.h"
#include "support/RecordingMidiPort.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace orvante {
namespace {

// The names of the window timers that run, in every window that is open.
QStringList RunningTimers() {
    QStringList running;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (const QTimer* timer : window->findChildren<QTimer*>()) {
            if (timer->isActive())
                running << window->objectName() + QLatin1Char('/') + timer->objectName();
        }
    }
    return running;
}

// A program that waits for the user wakes nobody: no window timer runs while nothing changes on
// screen, with the main window alone, with the recording window beside it, and after a playback
// has come and gone.
TEST(IdleTimers, NoWindowTimerRunsWhileTheProgramWaits) {
    Artwork art{Artwork::defaultFolder()};
    RecordingMidiPort port{{QStringLiteral("Port A")}};
    FakeMediaControl media;
    ProgramWindow program{art, port, media};
    program.load();
    program.window().show();
    QTest::qWait(200);
    EXPECT_EQ(RunningTimers(), QStringList());

    program.window().action(QStringLiteral("mnuPlayRecord"))->trigger();
    RecordWindow* record = program.recording().launcher().window();
    ASSERT_NE(record, nullptr);
    QTest::qWait(200);
    EXPECT_EQ(RunningTimers(), QStringList());

    program.window().action(QStringLiteral("mnuPlayScore"))->trigger();
    QTest::qWait(100);
    program.window().action(QStringLiteral("mnuStop"))->trigger();
    QTest::qWait(500);
    EXPECT_EQ(RunningTimers(), QStringList());
    record->close();
}

} // namespace
} // namespace orvante
