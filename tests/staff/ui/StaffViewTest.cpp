/*
 * Drives a staff view with synthetic mouse events and checks what reaches the score, the MIDI
 * port, the note label and the screen. notePoint turns a voice, a column and a height in twips
 * into a widget position; rows are 60 twips high, so 300 falls in row 5. The sw switches choose
 * between placing, erasing, sweeping, locked and silent behaviour. sent() hands back the messages
 * since its previous call, which is why some tests call it just to discard earlier ones.
 */
#include "staff/ui/StaffView.h"

#include "StaffFixture.h"
#include "look/Twips.h"
#include "score/PitchGrid.h"
#include "staff/StaffLayout.h"
#include "staff/ui/NumberStrip.h"

#include <QImage>
#include <QTest>

using namespace orvante;
using namespace orvante::test;

namespace {

using StaffViewTest = StaffFixture;

bool isRed(QRgb pixel) {
    return qRed(pixel) > 150 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

TEST_F(StaffViewTest, ColumnsStandAtTheirTwipsPositions) {
    StaffView* view = staves->staffView(1);
    ASSERT_EQ(doc.score().NoteCount(), 34);
    // The picture starts 240 twips into its container, as wide as 7900 twips.
    EXPECT_EQ(view->geometry(), twipsRect(240, 150, 7900, 1200));
    for (int c : {1, 2, 34}) {
        SCOPED_TRACE(c);
        // Column 1 starts at 225 - 175 = 50 twips and column 34 at 7475; an area is 175 wide,
        // which leaves a 50-twip gap before the next. One pixel of slack covers rounding at 15
        // twips per pixel.
        const QRect area = view->noteAreaRect(c);
        EXPECT_NEAR(area.left(), (225 * c - 175) / 15.0, 1.0);
        EXPECT_NEAR(area.width(), 175 / 15.0, 1.0);
    }
    EXPECT_EQ(staves->numberStrip()->labelCount(), 35);
    EXPECT_EQ(staves->numberStrip()->labelText(0), QStringLiteral("1"));
    EXPECT_EQ(staves->numberStrip()->labelText(34), QStringLiteral("35"));
    for (int v = 2; v <= 4; ++v) {
        EXPECT_EQ(staves->container(v)->geometry().left(), twips(1350));
    }
    // Object names do not follow voice numbers: voice 1 sits in Picture3 and voice 4 in Picture2.
    EXPECT_EQ(staves->container(1)->objectName(), QStringLiteral("Picture3"));
    EXPECT_EQ(staves->container(4)->objectName(), QStringLiteral("Picture2"));
}

TEST_F(StaffViewTest, PressPlacesTheNoteAndPaintsARedHead) {
    StaffView* view = staves->staffView(2);
    sw.testNote = false;
    // Grabbed before the press so that the same pixel can be shown to turn red because of the
    // note.
    QImage before = view->grab().toImage();
    const QPoint at = notePoint(2, 5, 300);
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    EXPECT_EQ(doc.score().pitch(2, 5), 63);
    EXPECT_EQ(doc.score().headTop(2, 5), 225);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(label8.isEmpty());

    const QImage after = view->grab().toImage();
    const QPoint centre = view->headRect(5).center();
    EXPECT_FALSE(isRed(before.pixel(centre)));
    EXPECT_TRUE(isRed(after.pixel(centre)));
}

TEST_F(StaffViewTest, TestNoteSoundsFromPressToRelease) {
    StaffView* view = staves->staffView(2);
    const QPoint at = notePoint(2, 5, 300);
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    EXPECT_EQ(sent(), (std::vector<std::string>{"on 2 63 127"}));
    // packed() still holds what sent() has already reported. The status 0x92 is the lowest byte,
    // followed by 0x3F and 0x7F.
    EXPECT_EQ(port.packed().back(), 0x007F3F92u); // note on, channel 2, note 63, velocity 127
    EXPECT_EQ(label8, QStringLiteral("E- 63"));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    EXPECT_EQ(sent(), (std::vector<std::string>{"all off"}));
    EXPECT_EQ(port.packed().size(), 33);
}

TEST_F(StaffViewTest, TheGapBeforeANoteAreaTakesNoClick) {
    StaffView* view = staves->staffView(1);
    // Column 3's gap: 450..500 twips of the picture, i.e. pixels 30..33.
    for (int x : {30, 32}) {
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(x, 20));
    }
    // Past the last column there is no note area either.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() - 2, 20));
    for (int c = 1; c <= 34; ++c) {
        EXPECT_TRUE(doc.score().isRest(1, c)) << c;
    }
    EXPECT_TRUE(sent().empty());
    // Columns count from 1, so 0 stands for no column; pixel 34 is 510 twips, just inside column
    // 3's area, which starts at 500.
    EXPECT_EQ(view->columnAtWidgetX(30), 0);
    EXPECT_EQ(view->columnAtWidgetX(34), 3);
}

TEST_F(StaffViewTest, AClickOnAVisibleHeadActsOnItsColumn) {
    sw.testNote = false;
    StaffView* view = staves->staffView(3);
    QTest::mouseClick(view, Qt::LeftButton, {}, notePoint(3, 7, 600));
    const QRect head = view->headRect(7);
    ASSERT_GT(head.top(), 0);
    // Click on the head's lower edge: row 10 -> the row under the pointer, not the head's.
    const QPoint onHead(head.center().x(), head.bottom());
    QTest::mouseClick(view, Qt::LeftButton, {}, onHead);
    // Pixels times 15 give twips, the unit RowOf takes.
    EXPECT_EQ(doc.score().rowOf(3, 7), PitchGrid::RowOf(onHead.y() * 15.0));
    sw.erase = true;
    QTest::mouseClick(view, Qt::LeftButton, {}, view->headRect(7).center());
    EXPECT_TRUE(doc.score().isRest(3, 7));
}

TEST_F(StaffViewTest, APressedColumnKeepsThePointerUntilRelease) {
    sw.reset = true;
    StaffView* view = staves->staffView(1);
    QTest::mousePress(view, Qt::LeftButton, {}, notePoint(1, 8, 300));
    EXPECT_EQ(view->capturedColumn(), 8);
    // Over column 12 at row 10: only column 8 follows the pointer.
    QTest::mouseMove(view, notePoint(1, 12, 600));
    EXPECT_EQ(doc.score().rowOf(1, 8), 10);
    EXPECT_TRUE(doc.score().isRest(1, 12));
    // Above the staff: column 8 is erased.
    QTest::mouseMove(view, QPoint(notePoint(1, 12, 0).x(), -30));
    EXPECT_TRUE(doc.score().isRest(1, 8));
    sent();
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(notePoint(1, 12, 0).x(), -30));
    EXPECT_EQ(sent(), (std::vector<std::string>{"all off"}));
    EXPECT_EQ(view->capturedColumn(), 0);
}

TEST_F(StaffViewTest, ResetSweepWithoutAButtonWritesEveryColumnUnderThePointer) {
    sw.reset = true;
    sw.testNote = false;
    StaffView* view = staves->staffView(4);
    for (int c = 1; c <= 6; ++c) {
        // Column 1 gets 190 twips, row 3, and column 6 gets 490, row 8; the extra 10 keeps pixel
        // rounding from slipping into the row above.
        QTest::mouseMove(view, notePoint(4, c, 60 * (c + 2) + 10));
    }
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(doc.score().rowOf(4, c), c + 2) << c;
    }
    // Leaving column 6 through its top 60 twips erases it.
    QTest::mouseMove(view, notePoint(4, 6, 30));
    EXPECT_TRUE(doc.score().isRest(4, 6));
    sw.reset = false;
    QTest::mouseMove(view, notePoint(4, 7, 600));
    EXPECT_TRUE(doc.score().isRest(4, 7));
}

TEST_F(StaffViewTest, LockedStaffOnlySounds) {
    sw.lock = true;
    StaffView* view = staves->staffView(2);
    QTest::mouseClick(view, Qt::LeftButton, {}, notePoint(2, 3, 300));
    EXPECT_TRUE(doc.score().isRest(2, 3));
    // The locked column stays a rest, and the note-on carries 0, the value pitch() gives for a
    // rest.
    EXPECT_EQ(sent(), (std::vector<std::string>{"on 2 0 127", "all off"}));
}

TEST_F(StaffViewTest, EraseWithTestNoteErasesAndSoundsNoteZero) {
    StaffView* view = staves->staffView(3);
    QTest::mouseClick(view, Qt::LeftButton, {}, notePoint(3, 4, 300));
    ASSERT_FALSE(doc.score().isRest(3, 4));
    // Drops the sounds of the placing click so that only those of the erasing click are compared.
    sent();
    sw.erase = true;
    QTest::mouseClick(view, Qt::LeftButton, {}, notePoint(3, 4, 900));
    EXPECT_TRUE(doc.score().isRest(3, 4));
    EXPECT_EQ(doc.score().pitch(3, 4), 0);
    EXPECT_EQ(sent(), (std::vector<std::string>{"on 3 0 127", "all off"}));
}

TEST_F(StaffViewTest, ResetSweepWithTestNoteRetriggersTheVoicesNote) {
    sw.reset = true;
    StaffView* view = staves->staffView(1);
    QTest::mouseMove(view, notePoint(1, 1, 300)); // row 5: 75
    QTest::mouseMove(view, notePoint(1, 2, 310)); // row 5 again in column 2
    // Each move first sends the voice's previous note with velocity 0, which silences it in MIDI,
    // then the new one at 127. The first move has no earlier note and sends 0; the second strikes
    // 75 again although the pitch is the same.
    EXPECT_EQ(sent(),
              (std::vector<std::string>{"on 1 0 0", "on 1 75 127", "on 1 75 0", "on 1 75 127"}));
    EXPECT_EQ(label8, QStringLiteral("E- 75"));
}

TEST_F(StaffViewTest, OnlyChangedColumnsAreRepainted) {
    StaffView* view = staves->staffView(1);
    // Flushes paint events still pending from showing the view; otherwise a full repaint could be
    // counted below.
    QCoreApplication::processEvents();
    // Sees each event before the view does, adds up the regions of paint events, and returns false
    // so that the view still paints.
    struct Spy : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                painted += static_cast<QPaintEvent*>(e)->region();
            }
            return false;
        }
    } spy;
    view->installEventFilter(&spy);
    doc.score().setHeadTop(1, 20, PitchGrid::HeadTopOf(9));
    QCoreApplication::processEvents();
    view->removeEventFilter(&spy);
    ASSERT_FALSE(spy.painted.isEmpty());
    const QRect box = spy.painted.boundingRect();
    // Three columns of 225 twips at 15 per pixel allow 45 pixels.
    EXPECT_LE(box.width(), 3 * 225 / 15);
    EXPECT_TRUE(box.contains(view->headRect(20)));
}

} // namespace
