#include "DesktopTest.h"
#include "ScreenPlaces.h"
#include "files/ScoreFile.h"
#include "score/PitchGrid.h"
#include "score/Score.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace orvante::e2e {
namespace {

// The bytes Save As writes for a score with these notes (voice, column, row) and the start-up
// selection, which ends past the 34 columns.
QByteArray scoreBytes(std::initializer_list<std::array<int, 3>> notes) {
    Score score;
    for (const auto& [voice, column, row] : notes) {
        score.setHeadTop(voice, column, PitchGrid::HeadTopOf(row));
    }
    return ScoreFileBytes(BuildScoreLines(score, 36));
}

class WindowBehaviourTest : public DesktopTest {};

// The overwrite question is a modal box of its own in the real display, with the keyboard in it:
// Return takes its default, No, and leaves the file; "y" answers Yes and replaces it.
TEST_F(WindowBehaviourTest, SavingOverAScoreAsksFirstAndOnlyYesReplacesIt) {
    const auto places = startAndPlaceMainWindow();
    ASSERT_TRUE(places.has_value()) << "the main window did not appear";
    const QString path = m_home.filePath(QStringLiteral("out/tune.sng"));
    const QString question = exactName(QStringLiteral("File name in use"));

    ASSERT_TRUE(m_xdo->click(places->note(1, 1, 9)));
    ASSERT_TRUE(saveScoreAs(*places, path));
    const QByteArray first = scoreBytes({{1, 1, 9}});
    ASSERT_EQ(waitForContents(path, first, kFileTimeoutMs).toStdString(), first.toStdString());

    // The dialog's OK has locked the staves: Unlock, then a second note.
    ASSERT_TRUE(m_xdo->click(places->unlockSwitch()));
    ASSERT_TRUE(m_xdo->click(places->note(2, 2, 7)));
    ASSERT_TRUE(saveScoreAs(*places, path));
    ASSERT_TRUE(m_xdo->waitForWindow(question, kWindowTimeoutMs).has_value())
        << "no question before overwriting";
    ASSERT_TRUE(m_xdo->key(QStringLiteral("Return")));

    // Asked again; by now the No has been handled to its end.
    ASSERT_TRUE(saveScoreAs(*places, path));
    ASSERT_TRUE(m_xdo->waitForWindow(question, kWindowTimeoutMs).has_value());
    EXPECT_EQ(contentsOf(path).toStdString(), first.toStdString()) << "No replaced the file";
    ASSERT_TRUE(m_xdo->key(QStringLiteral("y")));
    const QByteArray second = scoreBytes({{1, 1, 9}, {2, 2, 7}});
    EXPECT_EQ(waitForContents(path, second, kFileTimeoutMs).toStdString(), second.toStdString());
}

// The frameless recording window moves with its background, however the window system takes
// the drag (here there is no window manager to do it).
TEST_F(WindowBehaviourTest, RecordingWindowFollowsItsBackgroundWhenDragged) {
    const auto places = startAndPlaceMainWindow();
    ASSERT_TRUE(places.has_value()) << "the main window did not appear";
    const auto before = openRecordWindow(*places);
    ASSERT_TRUE(before.has_value()) << "the recording window did not appear";

    // A point of the background between the Start/Stop button and the file box.
    const QPoint grip = centreOf(before->topLeft(), {1500, 620, 400, 150});
    const QPoint move(60, 90);
    ASSERT_TRUE(m_xdo->drag(grip, grip + move));

    const auto record =
        m_xdo->waitForWindow(exactName(QStringLiteral("Recording Studio")), kWindowTimeoutMs);
    ASSERT_TRUE(record.has_value());
    QElapsedTimer clock;
    clock.start();
    auto after = m_xdo->geometry(*record);
    while (after && after->topLeft() == before->topLeft() && clock.elapsed() < kFileTimeoutMs) {
        QThread::msleep(50);
        after = m_xdo->geometry(*record);
    }
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->topLeft(), before->topLeft() + move);
    EXPECT_EQ(after->size(), before->size());
}

} // namespace
} // namespace orvante::e2e
