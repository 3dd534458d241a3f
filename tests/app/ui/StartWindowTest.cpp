/*
 * Drives the start window without sound or a browser: the window gets two callbacks, and the tests
 * compare the sound commands and addresses these collect with the expected lists. Showing and
 * unloading it must give the right command sequence, place and shape, and pointer events sent to
 * its child widgets must show the hint or open the homepage. The last test covers the wait
 * function, which has to keep the event loop served while it blocks its caller.
 */
#include "app/StartWindow.h"

#include "app/AppInfo.h"
#include "look/Artwork.h"
#include "look/Twips.h"
#include "support/MouseEvents.h"
#include "support/ShapedWindowPixels.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orvante;

namespace {

class StartWindowTest : public ::testing::Test {
protected:
    // Declared before the window because members are built in this order: the window takes the
    // artwork in its constructor, and its callbacks write to the two lists.
    Artwork art{Artwork::defaultFolder()};
    QStringList commands;
    QStringList opened;
    StartWindow start{art, [this](const QString& c) { commands << c; },
                      [this](const QString& a) { opened << a; }};

    // A missing child is reported by name but does not stop the test, so the caller then receives
    // null.
    QWidget* child(const char* name) {
        auto* w = start.findChild<QWidget*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

} // namespace

TEST_F(StartWindowTest, FramelessShapedCentredAndPlayingTheIntro) {
    start.present(QStringLiteral("/opt/my music"), 0);
    EXPECT_EQ(start.objectName(), "openerF");
    EXPECT_EQ(start.windowTitle(), "ORVANTE V 1.1");
    EXPECT_TRUE(start.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(start.size(), twipsSize(5265, 4365));
    EXPECT_TRUE(start.isVisible());

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Both halves are rounded down separately, which can differ by a pixel from halving the
    // difference: 1920 and 351 give 960 - 175 = 785, while (1920 - 351) / 2 is 784.
    EXPECT_EQ(start.x(), screen.x() + screen.width() / 2 - start.width() / 2);
    EXPECT_EQ(start.y(), screen.y() + screen.height() / 2 - start.height() / 2);

    // The shape is the picture's non-white part: corners are cut, the plaque stays.
    const QRegion mask = start.mask();
    ASSERT_FALSE(mask.isEmpty());
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(start.width() - 1, 0)));
    EXPECT_TRUE(mask.contains(QPoint(100, 40)));

    // The alias is stopped and closed before it is opened again, so a sound still held under that
    // name cannot block the new one. The quotes keep a folder name with a space in one piece.
    EXPECT_EQ(commands, (QStringList{"stop sound", "close sound",
                                     "open waveaudio!\"/opt/my music/BEETH5.WAV\" alias sound",
                                     "play sound"}));
    commands.clear();
    start.unload();
    EXPECT_EQ(commands, (QStringList{"stop sound", "close sound"}));
    EXPECT_FALSE(start.isVisible());
    start.unload();
    EXPECT_EQ(commands.size(), 2); // unloading twice stops the sound once
}

// Outside its shape the window paints nothing, so the desktop shows at its corners also where the
// window system takes the shape for clicks alone (Wayland); inside it the picture is opaque.
TEST_F(StartWindowTest, PaintsNothingOutsideItsShape) {
    start.present(QStringLiteral("/opt/my music"), 0);
    const QImage painted = test::PaintedWindow(start);
    ASSERT_FALSE(painted.isNull());
    const test::ShapeFit fit = test::FitToShape(painted, start.mask());
    // Without enough pixels outside the shape, the zero expected below would prove nothing.
    ASSERT_GT(fit.outside, 1000) << "the picture has no white to cut";
    EXPECT_EQ(fit.paintedOutside, 0) << "of " << fit.outside;
    EXPECT_EQ(fit.seeThroughInside, 0);
}

TEST_F(StartWindowTest, MakerLabelAndLogoAnswerThePointer) {
    start.show();
    QLabel* hint = start.hintLabel();
    EXPECT_EQ(hint->objectName(), "Label4");
    EXPECT_EQ(hint->text(), "brisal homepage");
    EXPECT_FALSE(hint->isVisible());

    test::move(child("Label20"));
    EXPECT_TRUE(hint->isVisible());
    test::move(child("Image2(0)"));
    EXPECT_FALSE(hint->isVisible());
    // The hint is brought back first, so that the second logo has something to hide.
    test::move(child("Label20"));
    test::move(child("Image2(1)"));
    EXPECT_FALSE(hint->isVisible());

    for (const char* name : {"Label20", "Image2(0)", "Image2(1)"}) {
        test::press(child(name));
        test::release(child(name));
    }
    EXPECT_EQ(opened, QStringList(3, AppInfo::homepage()));
    // A page that is there: the documentation installed with the program's files.
    const QUrl page(AppInfo::homepage());
    ASSERT_TRUE(page.isLocalFile()) << page.toString().toStdString();
    QFile document(page.toLocalFile());
    ASSERT_TRUE(document.open(QIODevice::ReadOnly)) << page.toLocalFile().toStdString();
    EXPECT_TRUE(document.readAll().contains("<title>ORVANTE</title>"));

    // A right click, or a release away from the link, opens nothing.
    test::press(child("Label20"), Qt::RightButton);
    test::release(child("Label20"), Qt::RightButton);
    test::press(child("Label20"));
    test::release(child("Label20"), Qt::LeftButton, {-50, -50});
    EXPECT_EQ(opened.size(), 3);
}

TEST(WaitDispatchingEvents, DispatchesEventsForTheWholeWait) {
    bool ran = false;
    // The timer can fire only if events are dispatched during the wait; a plain sleep of 60 ms
    // would leave the flag false.
    QTimer::singleShot(10, [&] { ran = true; });
    QElapsedTimer clock;
    clock.start();
    WaitDispatchingEvents(60);
    EXPECT_TRUE(ran);
    EXPECT_GE(clock.elapsed(), 60);
}
