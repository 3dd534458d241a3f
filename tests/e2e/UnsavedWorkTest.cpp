#include "files/UnsavedWork.h"

#include "DesktopTest.h"
#include "ScreenPlaces.h"
#include "files/ScoreFile.h"
#include "score/PitchGrid.h"
#include "score/Score.h"
#include "score/ScoreDocument.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <array>
#include <iterator>

namespace orvante::e2e {
namespace {

// Four notes on voice 1 (column, row).
constexpr std::array<std::array<int, 2>, 4> kNotes{{{1, 9}, {2, 5}, {3, 12}, {4, 7}}};

// The bytes Save As writes for voice 1's notes (column, row) with the start-up selection.
template <typename Notes> QByteArray scoreBytes(const Notes& notes) {
    Score score;
    for (const auto& [column, row] : notes) {
        score.setHeadTop(1, column, PitchGrid::HeadTopOf(row));
    }
    return ScoreFileBytes(BuildScoreLines(score, 36));
}

class UnsavedWorkTest : public DesktopTest {
protected:
    QString copyPath() const { return stateFolder() + QStringLiteral("/unsaved-score"); }

    // The copy's score as Save would write it, or nothing while there is no whole copy.
    QByteArray copiedScore() const {
        const std::optional<UnsavedWork> work = decodeUnsavedWork(contentsOf(copyPath()));
        if (!work) {
            return {};
        }
        ScoreDocument document;
        restoreUnsavedWork(document, *work);
        return ScoreFileBytes(BuildScoreLines(document));
    }

    // Waits for an "ORVANTE" message box and answers it with Return.
    ::testing::AssertionResult answerMessageWithReturn() {
        if (!m_xdo->waitForWindow(exactName(QStringLiteral("ORVANTE")), kWindowTimeoutMs)) {
            return ::testing::AssertionFailure() << "no message box";
        }
        return m_xdo->key(QStringLiteral("Return")) ? ::testing::AssertionSuccess()
                                                    : ::testing::AssertionFailure() << "no key";
    }
};

// A user's crash: four notes clicked, the program killed with kill -9 (nothing of it runs),
// started again; Return brings the notes back, and they save as the first run would have saved
// them. Saving ends the copy; so does Exit, after which the next start asks nothing.
TEST_F(UnsavedWorkTest, FourNotesAKillAndReturnBringsThemBackAsTheyWouldHaveBeenSaved) {
    const auto placed = startAndPlaceMainWindow();
    ASSERT_TRUE(placed.has_value()) << "the main window did not appear";
    const MainWindowPlaces& places = *placed;

    // Right to left: the caption tip a click shows stands to the right of its note.
    for (auto note = kNotes.rbegin(); note != kNotes.rend(); ++note) {
        ASSERT_TRUE(m_xdo->click(places.note(1, (*note)[0], (*note)[1])));
    }
    const QByteArray expected = scoreBytes(kNotes);
    QElapsedTimer sinceLastClick;
    sinceLastClick.start();
    QByteArray copied;
    while (copied != expected && sinceLastClick.elapsed() < kFileTimeoutMs) {
        QThread::msleep(50);
        copied = copiedScore();
    }
    ASSERT_EQ(copied.toStdString(), expected.toStdString()) << "the copy does not hold the notes";
    RecordProperty("copy_after_last_click_ms", static_cast<int>(sinceLastClick.elapsed()));

    m_runs.back()->killHard();
    ASSERT_NE(startAndWaitForMainWindow(), 0u) << "no main window after the kill";
    ASSERT_TRUE(answerMessageWithReturn()) << "no question about the unsaved work";

    const QString path = m_home.filePath(QStringLiteral("out/restored.sng"));
    ASSERT_TRUE(saveScoreAs(places, path));
    EXPECT_EQ(waitForContents(path, expected, kFileTimeoutMs).toStdString(),
              expected.toStdString());
    QElapsedTimer sinceSave;
    sinceSave.start();
    while (QFile::exists(copyPath()) && sinceSave.elapsed() < kFileTimeoutMs) {
        QThread::msleep(50);
    }
    EXPECT_FALSE(QFile::exists(copyPath())) << "the copy outlived the save";

    // Unsaved again, then Exit (toolbar button 7): nothing is kept, and nothing asked next time.
    ASSERT_TRUE(m_xdo->click(places.unlockSwitch()));
    ASSERT_TRUE(m_xdo->click(places.note(2, 6, 4)));
    ASSERT_TRUE(waitForFile(copyPath(), kFileTimeoutMs));
    ASSERT_TRUE(m_xdo->click(places.toolbarButton(7)));
    ASSERT_TRUE(m_runs.back()->waitForExit(kExitTimeoutMs));
    EXPECT_FALSE(QFile::exists(copyPath())) << "Exit left the copy";

    ASSERT_NE(startAndWaitForMainWindow(), 0u);
    QThread::msleep(1500);
    EXPECT_TRUE(m_xdo->visibleWindows(exactName(QStringLiteral("ORVANTE"))).isEmpty())
        << "asked after a normal end";
}

// A copy that cannot be read: the start says so (Return closes it), keeps the copy aside, loads
// nothing of it and goes on as usual.
TEST_F(UnsavedWorkTest, AnUnreadableCopyIsToldKeptAsideAndTheProgramGoesOn) {
    ASSERT_TRUE(QDir().mkpath(stateFolder()));
    const QByteArray damaged = "ORVANTE UNSAVED WORK 1\n0123456789abcdef\n{\"cut";
    {
        QFile copy(copyPath());
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(damaged);
    }
    const auto placed = startAndPlaceMainWindow();
    ASSERT_TRUE(placed.has_value()) << "the main window did not appear";
    ASSERT_TRUE(answerMessageWithReturn()) << "nothing said of the damaged copy";
    const QStringList aside =
        QDir(stateFolder()).entryList({QStringLiteral("unsaved-score.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(contentsOf(QDir(stateFolder()).filePath(aside.front())), damaged);

    // The staves are the start's; a note and Save As work as ever.
    ASSERT_TRUE(m_xdo->click(placed->note(1, 2, 5)));
    const QString path = m_home.filePath(QStringLiteral("out/after.sng"));
    ASSERT_TRUE(saveScoreAs(*placed, path));
    const QByteArray expected = scoreBytes(std::array<std::array<int, 2>, 1>{{{2, 5}}});
    EXPECT_EQ(waitForContents(path, expected, kFileTimeoutMs).toStdString(),
              expected.toStdString());
}

} // namespace
} // namespace orvante::e2e
