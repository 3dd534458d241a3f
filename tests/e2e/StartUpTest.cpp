#include "DesktopTest.h"
#include "app/AppInfo.h"
#include "app/StartWindow.h"
#include "guidance/ui/WindowShape.h"
#include "look/Artwork.h"
#include "look/Twips.h"

#include <QElapsedTimer>
#include <QThread>

namespace orvante::e2e {
namespace {

class StartUpTest : public DesktopTest {};

// The start window as the X server holds it: cut to the shape of its picture, centred on the
// screen; then the main window at the top-left corner, once the start window has gone.
TEST_F(StartUpTest, StartWindowIsShapedAndCentredThenTheMainWindowTakesTheTopLeft) {
    ASSERT_TRUE(m_xdo->move({0, 0})); // away from where the start window comes
    startProgram({QStringLiteral("--start-wait"), QStringLiteral("6000")});
    const auto start = m_xdo->waitForWindow(exactName(AppInfo::startCaption()), kWindowTimeoutMs);
    ASSERT_TRUE(start.has_value()) << "the start window did not appear";
    EXPECT_TRUE(m_xdo->visibleWindows(mainWindowPattern()).isEmpty())
        << "the main window is shown while the start window waits";

    const auto geometry = m_xdo->geometry(*start);
    ASSERT_TRUE(geometry.has_value());
    const QSize size = twipsSize(StartWindow::kWidthTwips, StartWindow::kHeightTwips);
    EXPECT_EQ(geometry->size(), size);
    EXPECT_NEAR(geometry->x(), (VirtualDisplay::kWidth - size.width()) / 2, 1);
    EXPECT_NEAR(geometry->y(), (VirtualDisplay::kHeight - size.height()) / 2, 1);

    // The shape is the window's own picture with its white cut away, pixel for pixel.
    const auto shape = m_x->boundingShape(*start);
    ASSERT_TRUE(shape.has_value()) << "the start window is not shaped";
    Artwork art(Artwork::defaultFolder());
    StartWindow model(art, {}, {});
    const QRegion expected = MakeWindowRegion(model.shapePicture());
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_NE(expected, QRegion(QRect(QPoint(0, 0), size))) << "the picture has no white to cut";
    EXPECT_TRUE((*shape ^ expected).isEmpty())
        << "shape bounds " << shape->boundingRect().x() << "," << shape->boundingRect().y() << " "
        << shape->boundingRect().width() << "x" << shape->boundingRect().height();

    // The maker label answers the pointer: over it the homepage hint Label4 shows (light yellow
    // inside its frame), over the logo the hint goes again.
    const QPoint hint = twipsPoint(3330, 1470) + QPoint(3, 3);
    const QRgb hintColour = qRgb(255, 255, 192);
    const auto hintShows = [&](bool shown) {
        QElapsedTimer clock;
        clock.start();
        while ((m_x->pixel(*start, hint) == hintColour) != shown) {
            if (clock.elapsed() > 2000) {
                return false;
            }
            QThread::msleep(20);
        }
        return true;
    };
    EXPECT_TRUE(hintShows(false)) << "the hint shows before the pointer comes";
    ASSERT_TRUE(m_xdo->move(geometry->topLeft() + twipsPoint(2370 + 90, 1770 + 90))); // Label20
    EXPECT_TRUE(hintShows(true)) << "the pointer over the maker label shows no hint";
    ASSERT_TRUE(m_xdo->move(geometry->topLeft() + twipsPoint(1800 + 90, 1470 + 90))); // logo
    EXPECT_TRUE(hintShows(false)) << "the pointer over the logo leaves the hint";

    const auto main = m_xdo->waitForWindow(mainWindowPattern(), kWindowTimeoutMs);
    ASSERT_TRUE(main.has_value()) << "the main window did not follow the start window";
    EXPECT_FALSE(m_x->isMapped(*start)) << "the start window stays beside the main window";
    const auto mainGeometry = m_xdo->geometry(*main);
    ASSERT_TRUE(mainGeometry.has_value());
    EXPECT_EQ(mainGeometry->topLeft(), QPoint(0, 0));
    // On X11 the windows' class stays the program's file name and title; the desktop entry names
    // that class (StartupWMClass), by which the desktop knows the window as the program's.
    EXPECT_EQ(m_x->windowClass(*main).value_or(QString()).toStdString(), "orvante/ORVANTE");
}

// One program per user: a second start while one runs ends at once, silently and without a
// window; the lock of a run that was killed does not keep the next start out.
TEST_F(StartUpTest, SecondStartEndsSilentlyAndAKilledRunLeavesNoStuckLock) {
    ASSERT_NE(startAndWaitForMainWindow(0), 0u) << "the first start showed no main window";
    ProgramRun& first = *m_runs.back();

    m_x->watchTopLevelMaps();
    QElapsedTimer clock;
    clock.start();
    ProgramRun& second = startProgram({QStringLiteral("--start-wait"), QStringLiteral("0")});
    ASSERT_TRUE(second.waitForExit(kExitTimeoutMs)) << "the second start keeps running";
    const qint64 secondMs = clock.elapsed();
    EXPECT_TRUE(second.exitedNormally());
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.output().toStdString(), "");
    EXPECT_EQ(m_x->topLevelMapsSinceWatch(), 0) << "a window was shown";
    EXPECT_TRUE(first.isRunning());
    EXPECT_EQ(m_xdo->visibleWindows(mainWindowPattern()).size(), 1);
    RecordProperty("second_start_ms", static_cast<int>(secondMs));

    first.killHard();
    ASSERT_FALSE(first.isRunning());
    ASSERT_NE(startAndWaitForMainWindow(0), 0u)
        << "the lock of the killed run keeps the program out";
    EXPECT_TRUE(m_runs.back()->isRunning());
}

} // namespace
} // namespace orvante::e2e
