/*
 * Checks how a window is cut to the shape of a picture and how it is dragged by its background.
 * The region tests draw small pictures from rows of characters and turn the resulting region back
 * into such rows, so input and expectation can be compared by eye. Another test applies a picture
 * to a window and probes the mask, and the last one sends mouse events straight to a window with a
 * dragger attached.
 */
#include "guidance/ui/WindowShape.h"

#include "guidance/ui/WindowDragger.h"
#include "support/MouseEvents.h"

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

using namespace orvante;

namespace {

// Builds a picture from rows of characters: '.' white, '#' coloured, 'w' almost white.
QImage picture(std::initializer_list<const char*> rows) {
    const int h = static_cast<int>(rows.size());
    // The width comes from the first row, so there must be at least one row and none may be
    // shorter than it.
    const int w = static_cast<int>(std::strlen(*rows.begin()));
    QImage image(w, h, QImage::Format_RGB32);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < w; ++x) {
            // The 'w' pixel differs from white by one step of blue, which shows that only an exact
            // match is cut.
            image.setPixel(x, y,
                           row[x] == '.'   ? qRgb(255, 255, 255)
                           : row[x] == 'w' ? qRgb(255, 255, 254)
                                           : qRgb(10, 40, 90));
        }
        ++y;
    }
    return image;
}

// The region as a picture of the same size, for comparison.
std::vector<std::string> covered(const QRegion& region, int w, int h) {
    // Only points within the given size are probed, so parts of the region beyond it do not show
    // up here and need a check of their own.
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            row += region.contains(QPoint(x, y)) ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(MakeWindowRegion, CutsEveryWhiteRunOfEveryRow) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> rows;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no white: the whole rectangle", {"###", "#w#"}, {"###", "###"}},
        {"white border ring removed",
         {".....", ".###.", ".#.#.", ".###.", "....."},
         {".....", ".###.", ".#.#.", ".###.", "....."}},
        {"runs at both ends and in the middle",
         {"..##..#...", "#........#"},
         {"..##..#...", "#........#"}},
        {"all white: nothing left", {"...", "..."}, {"...", "..."}},
        {"almost white stays", {"w.w"}, {"#.#"}},
    };
    // For the row "..##..#..." three white runs fall away and columns 2, 3 and 6 remain. The 'w'
    // pixels come back as '#', since they belong to the region.
    for (const Case& c : cases) {
        const QImage image = picture(c.rows);
        const QRegion region = MakeWindowRegion(image);
        EXPECT_EQ(covered(region, image.width(), image.height()), c.expected) << c.what;
        // Nothing outside the picture belongs to the region.
        EXPECT_TRUE((region - QRegion(image.rect())).isEmpty()) << c.what;
    }
}

TEST(MakeWindowRegion, NoPictureGivesNoRegion) {
    // A null region is stricter than an empty one: a picture that is white all over leaves an
    // empty region, while no picture at all leaves none.
    EXPECT_TRUE(MakeWindowRegion(QImage()).isNull());
}

// Once another colour is named, white loses its special role: the one white pixel at column 1
// stays and the three filled ones go.
TEST(MakeWindowRegion, HonoursAnotherTransparentColour) {
    QImage image(4, 1, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    image.setPixel(1, 0, qRgb(255, 255, 255));
    const QRegion region = MakeWindowRegion(image, qRgb(255, 0, 255));
    EXPECT_EQ(covered(region, 4, 1), std::vector<std::string>{".#.."});
}

// The 20 x 10 picture limits the 40 x 30 window. Pixel (19, 9) is the picture's last and stays,
// while (20, 5) and (5, 10) lie just past its right and bottom edges.
TEST(ShapeWindow, WindowLargerThanItsPictureIsCutToThePicture) {
    QWidget window;
    window.resize(40, 30);
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    image.setPixel(0, 0, qRgb(255, 255, 255));
    ShapeWindow(window, image);
    const QRegion mask = window.mask();
    EXPECT_TRUE(mask.contains(QPoint(1, 0)));
    EXPECT_TRUE(mask.contains(QPoint(19, 9)));
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(20, 5)));
    EXPECT_FALSE(mask.contains(QPoint(5, 10)));
    EXPECT_FALSE(mask.contains(QPoint(39, 29)));
}

TEST(WindowDragger, LeftButtonOnTheBackgroundMovesTheWindow) {
    QWidget window;
    window.setGeometry(100, 100, 200, 120);
    auto* control = new QLabel(QStringLiteral("control"), &window);
    control->setGeometry(150, 80, 40, 20);
    // Declared after the window it refers to, so it is destroyed first.
    WindowDragger dragger(window);
    window.show();
    // Read after showing, because the window system may place the window elsewhere than asked.
    const QPoint start = window.pos();

    // Right button and a press on a control leave the window where it is.
    test::press(&window, Qt::RightButton, {10, 10});
    test::move(&window, {60, 40}, Qt::RightButton);
    test::release(&window, Qt::RightButton, {60, 40});
    EXPECT_EQ(window.pos(), start);
    EXPECT_FALSE(dragger.isDragging());
    // The event goes to the window itself, but the point lies on the label, which spans 150 to 189
    // across and 80 to 99 down. The dragger therefore has to judge by position, not by the
    // receiver.
    test::press(&window, Qt::LeftButton, {160, 90});
    EXPECT_FALSE(dragger.isDragging());
    test::release(&window, Qt::LeftButton, {160, 90});

    test::press(&window, Qt::LeftButton, {10, 10});
    // On some platforms the window system carries out the move, so there is no drag of the
    // dragger's own to follow.
    if (!dragger.isDragging()) {
        GTEST_SKIP() << "the window system moves the window itself";
    }
    test::move(&window, {40, 30}, Qt::LeftButton);
    test::release(&window, Qt::LeftButton, {40, 30});
    // The pointer went from (10, 10) to (40, 30), so the window follows by (30, 20), and the
    // release ends the drag.
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
    EXPECT_FALSE(dragger.isDragging());
}
