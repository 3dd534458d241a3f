/*
 * Scrolls, extends and marks the four staves and checks that staff views, beat strips and number
 * strip stay in step. Tests write a column count into LineX and then call a scroll or add method
 * on the staves, which works from that count, so the text has to be set first. Results are read
 * back from strip geometry in twips, from the score and from grabbed pixels.
 */
#include "StaffFixture.h"
#include "look/Twips.h"
#include "score/PitchGrid.h"
#include "staff/ui/BeatStrip.h"
#include "staff/ui/NumberStrip.h"
#include "staff/ui/StaffView.h"

#include <QLineEdit>
#include <QTest>

using namespace orvante;
using namespace orvante::test;

namespace {

using StaffScrollingTest = StaffFixture;

void expectAllStrips(const StaffEditor& staves, double left, double width) {
    for (int v = 1; v <= 4; ++v) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(staves.staffView(v)->stripLeft(), left, 1e-6);
        EXPECT_NEAR(staves.staffView(v)->stripWidth(), width, 1e-6);
        EXPECT_NEAR(staves.beatStrip(v)->stripLeft(), left, 1e-6);
        EXPECT_NEAR(staves.beatStrip(v)->stripWidth(), width, 1e-6);
    }
    EXPECT_NEAR(staves.numberStrip()->stripLeft(), left, 1e-6);
    EXPECT_NEAR(staves.numberStrip()->stripWidth(), width, 1e-6);
}

TEST_F(StaffScrollingTest, RightLeftAndHomeMoveEveryStrip) {
    doc.score().AddColumns(66);
    doc.LineX().setText(QStringLiteral("34"));
    staves->ScrollStaffRight();
    // A scroll step is 225.88 twips per column while columns stand 225 apart, so 34 steps drift
    // 0.88 * 34 = 29.92 twips, about two pixels, which the column 35 check allows for.
    const double d = 225.88 * 34; // 7679.92
    expectAllStrips(*staves, 240 - d, 7900 + d);
    // The right edge stays where it was; the widget covers the container from its left edge.
    StaffView* view = staves->staffView(2);
    EXPECT_EQ(view->x(), 0);
    EXPECT_NEAR(view->x() + view->width(), (240 + 7900) / 15.0, 1.0);
    // Column 35 now stands about where column 1 stood.
    EXPECT_NEAR(view->noteAreaRect(35).left() + view->x(), (240 + 50 - 0.88 * 34) / 15.0, 1.0);
    EXPECT_EQ(view->columnAtWidgetX(view->noteAreaRect(35).center().x()), 35);

    doc.LineX().setText(QStringLiteral("10"));
    staves->ScrollStaffLeft();
    // Scrolling left moves the strips back by 10 * 225.88 = 2258.8 twips, to -5181.12, and does
    // not shrink them.
    expectAllStrips(*staves, 240 - d + 2258.8, 7900 + d);
    // From -5181.12 these go to -2922.32 and -663.52; the third would reach 1595.28 and is held at
    // 240.
    staves->ScrollStaffLeft();
    staves->ScrollStaffLeft();
    staves->ScrollStaffLeft(); // past home: stops there
    expectAllStrips(*staves, 240, 7900 + d);

    staves->ScrollStaffRight();
    staves->ScrollStaffHome();
    expectAllStrips(*staves, 240, 7900 + d + 225.88 * 10); // widths stay grown
    // At home but wider: the picture reaches the container's right edge.
    EXPECT_EQ(view->x(), twips(240));
    EXPECT_EQ(view->x() + view->width(), staves->container(2)->width());
}

TEST_F(StaffScrollingTest, ScrolledStavesTakeClicksAndTypingForTheColumnsOnScreen) {
    doc.score().AddColumns(66);
    doc.LineX().setText(QStringLiteral("34"));
    staves->ScrollStaffRight();
    sw.testNote = false;
    StaffView* view = staves->staffView(1);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->noteAreaRect(40).center().x(), 40));
    EXPECT_EQ(doc.score().rowOf(1, 40), PitchGrid::RowOf(40 * 15.0));

    BeatStrip* strip = staves->beatStrip(1);
    // The editor left the box that scrolled away and stands on the first one in view.
    EXPECT_GE(strip->editorColumn(), 34);
    EXPECT_TRUE(strip->editor()->isVisible());
    // Hovering over a box brings the editor to its column, so the keys typed next land in column
    // 41.
    QTest::mouseMove(strip, strip->boxRect(41).center());
    QTest::keyClicks(strip->editor(), QStringLiteral("16"));
    EXPECT_EQ(doc.score().beatText(41), QStringLiteral("16"));
}

TEST_F(StaffScrollingTest, AddingTenColumnsGivesLabelsOneToFortyFive) {
    // The new columns are expected to take over this beat text.
    doc.score().setBeatText(1, 1, QStringLiteral("3"));
    doc.LineX().setText(QStringLiteral("10"));
    staves->AddColumns();
    EXPECT_EQ(doc.score().NoteCount(), 44);
    EXPECT_EQ(doc.NoteMax().text(), QStringLiteral("44"));
    NumberStrip* numbers = staves->numberStrip();
    // There is one label more than there are columns, and labelText counts from 0, so index 44
    // reads 45 and index 45 gives an empty string.
    EXPECT_EQ(numbers->labelCount(), 45);
    EXPECT_EQ(numbers->labelText(0), QStringLiteral("1"));
    EXPECT_EQ(numbers->labelText(44), QStringLiteral("45"));
    EXPECT_EQ(numbers->labelText(45), QString());
    for (int c = 35; c <= 44; ++c) {
        EXPECT_EQ(doc.score().beatText(c), QStringLiteral("3")) << c;
        for (int v = 1; v <= 4; ++v) {
            EXPECT_TRUE(doc.score().isRest(v, c));
        }
    }
    // The view does not move: the new columns lie beyond the right edge until scrolled to.
    EXPECT_NEAR(staves->staffView(1)->stripLeft(), 240, 1e-9);
}

TEST_F(StaffScrollingTest, PlayingColumnLabelsTurnRedAndBack) {
    NumberStrip* numbers = staves->numberStrip();
    staves->MarkPlayingColumn(1);
    // Marking a column takes the mark off the one before it, with no ClearColumnMarks in between.
    staves->MarkPlayingColumn(2);
    EXPECT_TRUE(numbers->isMarked(2));
    EXPECT_FALSE(numbers->isMarked(1));
    const QImage image = numbers->grab().toImage();
    const QRect label = numbers->widgetRectOf(225 * 2, 0, 225, 165);
    EXPECT_EQ(image.pixel(label.left() + 1, label.bottom()), qRgb(255, 0, 0));
    staves->ClearColumnMarks(2);
    EXPECT_FALSE(numbers->isMarked(2));
    staves->MarkPlayingColumn(40); // no such label: skipped
    EXPECT_FALSE(numbers->isMarked(40));
}

} // namespace
