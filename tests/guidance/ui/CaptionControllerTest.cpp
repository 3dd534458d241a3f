/*
 * Drives a caption controller with real pointer, focus and drag events on a fake main window and
 * checks which text its tip shows, where the tip stands and when it hides. The fixture owns one
 * window and one controller. A typical test hovers a control found by name, lets the events run,
 * then compares the tip's text, width and position with numbers in twips. The tip and its timer
 * carry state from one hover to the next, so a test hides the tip or reads its old width before
 * moving on where that matters.
 */
#include "guidance/ui/CaptionController.h"

#include "../GuidanceTestPrinters.h"
#include "FakeMainWindow.h"
#include "guidance/ui/CaptionTip.h"
#include "look/Twips.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

namespace orvante {
namespace {

using test::FakeMainWindow;

// The window is declared before the controller and therefore outlives it. The order matters
// because a controller goes down with its window: with the members swapped, the window would
// destroy a controller that is itself a member.
class CaptionControllerTest : public testing::Test {
protected:
    void SetUp() override {
        // Pointer events and visible regions need a window that is really on screen, so no test
        // body starts before the window is exposed.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Moves the pointer onto a control near the top-left corner of its visible part, as the
    // user would.
    void hover(QWidget* w) {
        // A failed ASSERT in this helper leaves only the helper, so the calling test carries on
        // with the old tip state.
        ASSERT_NE(w, nullptr);
        // The point is taken from the visible region because a parent may clip the control.
        // Picture7(0) starts 270 twips above its staff, which is 18 pixels at 15 twips each, so
        // its own corner could not be reached, while the visible part starts near (2, 18).
        QTest::mouseMove(w, w->visibleRegion().boundingRect().topLeft() + QPoint(2, 2));
        QCoreApplication::processEvents();
    }

    // The tip's top-left, within a pixel of where the twips say (layout numbers need not fall
    // on whole pixels).
    void expectTipAt(int left, int top) {
        EXPECT_LE(std::abs(tip().x() - twips(left)), 1) << "left " << tip().x() << " px";
        EXPECT_LE(std::abs(tip().y() - twips(top)), 1) << "top " << tip().y() << " px";
    }

    CaptionTip& tip() { return controller.tip(); }
    QString tipText() { return tip().label()->text(); }

    FakeMainWindow window;
    CaptionController controller{&window};
};

// The tip is a child of the client area, so the positions in the other tests count from the
// client's top-left corner. It starts hidden with its 5000 ms timer at rest.
TEST_F(CaptionControllerTest, TipIsTheWindowsOwn) {
    EXPECT_EQ(tip().objectName(), QStringLiteral("LBack"));
    EXPECT_EQ(tip().parentWidget(), window.client());
    EXPECT_EQ(tip().label()->objectName(), QStringLiteral("LInfo"));
    EXPECT_EQ(tip().timer()->objectName(), QStringLiteral("Timer3"));
    EXPECT_EQ(tip().timer()->interval(), 5000);
    EXPECT_FALSE(tip().isVisible());
    EXPECT_FALSE(tip().timer()->isActive());
    EXPECT_EQ(tip().label()->palette().color(QPalette::Window), QColor(255, 255, 192));
}

// Expected places are the control's place in the client area plus an offset that differs by
// control. ButPic(1) at (450, 180) gives (750, 580). BPic1(4) sits in Picture8, so 5790 + 2220 =
// 8010 and 570 + 240 = 810, then 400 is added to each and the tip's width is taken off the left.
TEST_F(CaptionControllerTest, PointerOverControlsShowsTheirCaptions) {
    struct Case {
        const char* control;
        int index;
        const char* text;
        int left; // before subtracting W
        int top;
        // Tells which tip width is subtracted from the left: none, the one left over from the
        // previous caption, or the one of the caption just shown.
        enum { NoW, WBefore, WAfter } width;
    };
    const Case cases[] = {
        {"Option1", -1, "Show File name  ", 330, 865, Case::NoW},
        {"Loadfile", -1, "Get a ORVANTE score file or WAV file  ", 490, 780, Case::NoW},
        {"Text5", -1, "File names for score (*.SNG) and recorded music (*.WAV)  ", 590, 1120,
         Case::NoW},
        {"ButPic", 1, "Get a ORVANTE score file or WAV file  ", 750, 580, Case::NoW},
        {"ButPic", 3, "Stop playing score, wave file; Stop all sound  ", 1740, 580, Case::NoW},
        {"ButPic", 7, "End the program ", 3750, 595, Case::NoW},
        {"Image2", 6, "Captions/No captions (toggle)  ", 8340 + 400, 610, Case::WBefore},
        {"BPic1", 1, "Scroll staff all the way to the left  ", 4320, 550, Case::NoW},
        {"BPic1", 4, "Add  X  new notes to the staff  ", 8010 + 400, 1210, Case::WAfter},
        {"BPic1", 5, "Show the editing module ", 5310, 580, Case::NoW},
        {"NoteMax", -1, "shows the number of notes on the staff  ", 5940 + 400, 1150,
         Case::WBefore},
        {"LineX", -1, "New starting position for notes to be cloned or moved ", 7530 + 400, 1150,
         Case::WBefore},
        {"Check1", -1, "Turn Instrument 1 on/off   ", 350, 1795, Case::NoW},
        {"Check4", -1, "Turn Instrument 4 on/off   ", 120, 5775, Case::NoW},
        {"Inst", 2, "Select instrument by number  ", 760, 3035, Case::NoW},
        {"octSet3", -1, "Set octave from 1 (lowest) to 6 (highest)  ", 990, 4755, Case::NoW},
        {"BTI", 1, "Clear the selected notes", 450, 2515, Case::NoW},
        {"BTI", 13, "Clear the selected notes", 450, 5765, Case::NoW},
        {"Num", 4, "Note number  ", 2250, 1475, Case::NoW},
        {"TimeX", 5, "Beat setting  ", 2250, 1305 + 1475, Case::NoW},
        {"Picture7", 1, "Note position guide  ", 1620, 1985, Case::NoW},
        {"Picture7", 0, "Note position guide  ", 1620, 1805, Case::NoW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.control << "(" << c.index << ")");
        // A visible tip may lie over the next control and would take the pointer itself.
        tip().hideCaption();
        // Read before the hover, because showing the new caption overwrites the width that the
        // WBefore rows depend on.
        const int widthBefore = tip().state().width();
        hover(window.control(QLatin1String(c.control), c.index));
        EXPECT_TRUE(tip().isVisible());
        EXPECT_EQ(tipText(), QString::fromLatin1(c.text));
        const int widthAfter = tip().state().width();
        // The state keeps the width in twips: the measured text plus 40. The widget gets the same
        // number converted to pixels.
        EXPECT_EQ(widthAfter, tip().textWidth(tipText()) + 40);
        EXPECT_EQ(tip().width(), twips(widthAfter));
        const int w = c.width == Case::WBefore  ? widthBefore
                      : c.width == Case::WAfter ? widthAfter
                                                : 0;
        expectTipAt(c.left - w, c.top);
    }
}

// The first caption is shifted by a fixed 585 twips, the second by the width the tip has when the
// pointer arrives, which is still that of the first. The hover order is therefore part of what is
// tested.
TEST_F(CaptionControllerTest, UnlockAfterLockUsesTheLockCaptionsWidth) {
    hover(window.control(QStringLiteral("Image2"), 1));
    ASSERT_EQ(tipText(), QStringLiteral("Lock the staves  "));
    expectTipAt(5700 - 585 + 400, 550);
    const int lockWidth = tip().state().width();

    // The tip need not be hidden first: its top is at 550, and the icons end at 150 + 285 = 435,
    // so it does not cover the next one.
    hover(window.control(QStringLiteral("Image2"), 2));
    EXPECT_EQ(tipText(), QStringLiteral("Unlock the staves  "));
    // If both widths were equal, the position check below could not tell which of them was
    // subtracted.
    EXPECT_NE(tip().state().width(), lockWidth); // the trailing spaces widen both alike
    expectTipAt(6210 - lockWidth + 400, 550);
}

// Leaving a control does not hide the tip; the timer's tick does, and the tick also stops the
// timer.
TEST_F(CaptionControllerTest, StaysAfterTheControlAndHidesAtItsTick) {
    hover(window.control(QStringLiteral("ButPic"), 2));
    ASSERT_TRUE(tip().isVisible());
    hover(window.control(QStringLiteral("OptLock"))); // no caption of its own
    hover(window.control(QStringLiteral("Picture6")));
    EXPECT_TRUE(tip().isVisible());
    EXPECT_EQ(tipText(), QStringLiteral("Play score or wav file  "));
    ASSERT_TRUE(tip().timer()->isActive());

    tip().timer()->setInterval(20); // the tick itself, without waiting five seconds
    // Starting again replaces the running five-second countdown with the short one.
    tip().timer()->start();
    QTRY_VERIFY_WITH_TIMEOUT(!tip().isVisible(), 2000);
    EXPECT_FALSE(tip().timer()->isActive());
}

// The pointer entering the tip hides it at once but leaves the countdown alone, so the timer can
// be active while nothing is shown.
TEST_F(CaptionControllerTest, CrossingTheTipHidesItAndTheTimerRunsOn) {
    hover(window.control(QStringLiteral("Text5")));
    ASSERT_TRUE(tip().isVisible());
    hover(tip().label());
    EXPECT_FALSE(tip().isVisible());
    EXPECT_TRUE(tip().timer()->isActive());
}

TEST_F(CaptionControllerTest, ARunningTimerKeepsItsCountdown) {
    // The longer interval is set before the first hover so that the countdown started there uses
    // it.
    tip().timer()->setInterval(10000);
    hover(window.control(QStringLiteral("ButPic"), 1));
    QTest::qWait(150);
    hover(window.control(QStringLiteral("ButPic"), 3));
    EXPECT_EQ(tipText(), QStringLiteral("Stop playing score, wave file; Stop all sound  "));
    // After a wait of 150 ms at most 9850 ms may be left. A countdown restarted by the second
    // hover would still stand near 10000.
    EXPECT_LE(tip().timer()->remainingTime(), 10000 - 150);
}

// The check box decides only whether a new caption appears. Clearing it neither hides a visible
// tip nor changes its text.
TEST_F(CaptionControllerTest, CaptionsOffShowNoneAndLeaveAVisibleOne) {
    hover(window.control(QStringLiteral("ButPic"), 1));
    window.capCheck()->setChecked(false);
    hover(window.control(QStringLiteral("ButPic"), 3));
    EXPECT_TRUE(tip().isVisible());
    EXPECT_EQ(tipText(), QStringLiteral("Get a ORVANTE score file or WAV file  "));

    tip().hideCaption();
    hover(window.control(QStringLiteral("Check1")));
    EXPECT_FALSE(tip().isVisible());
    window.capCheck()->setChecked(true);
    // The pointer already rests on Check1, so a different control is needed for a fresh entry once
    // captions are back on.
    hover(window.control(QStringLiteral("Check4")));
    EXPECT_TRUE(tip().isVisible());
}

TEST_F(CaptionControllerTest, ColumnNumberAfterAScrollKeepsTheUnscrolledPlace) {
    // Scroll the number strip ten columns (225.88 twips each) to the right.
    QWidget* numbers = window.findChild<QWidget*>(QStringLiteral("P13"));
    // The strip grows by as much as it moves left, so its right end stays in place and only the
    // columns shift.
    numbers->setGeometry(numbers->x() - twips(2259), numbers->y(), numbers->width() + twips(2259),
                         numbers->height());
    QWidget* label = window.control(QStringLiteral("Num"), 14); // names column 15
    hover(label);
    EXPECT_EQ(tipText(), QStringLiteral("Note number  "));
    // The left is 225 * 14 = 3150 inside the strip plus 1350, so 4500. The strip's own shift of
    // 2259 twips must not enter the sum.
    expectTipAt(225 * 14 + 1350, 1475);
}

// Hovering a beat box does two separate things: it takes the focus with its text selected, and it
// may show a caption. Voice 3 gets only the first, and so does voice 1 while captions are off.
TEST_F(CaptionControllerTest, VoiceThreeBeatBoxTakesFocusWithoutACaption) {
    auto* box = qobject_cast<QLineEdit*>(window.control(QStringLiteral("TimeX3"), 5));
    ASSERT_NE(box, nullptr);
    box->setText(QStringLiteral("12"));
    hover(box);
    // Asking the window for its focus widget works even when the platform has not made the window
    // active, where hasFocus() would be false.
    EXPECT_EQ(box->window()->focusWidget(), box);
    EXPECT_EQ(box->selectedText(), QStringLiteral("12"));
    EXPECT_FALSE(tip().isVisible());

    // With captions off the beat box of voice 1 still takes the focus.
    window.capCheck()->setChecked(false);
    auto* first = qobject_cast<QLineEdit*>(window.control(QStringLiteral("TimeX"), 2));
    hover(first);
    EXPECT_EQ(first->window()->focusWidget(), first);
    EXPECT_EQ(first->selectedText(), QStringLiteral("4"));
    EXPECT_FALSE(tip().isVisible());
}

TEST_F(CaptionControllerTest, LockedBeatStripShowsNothing) {
    // Qt passes the disabled state on to child widgets, so disabling the strip locks each beat box
    // inside it.
    window.findChild<QWidget*>(QStringLiteral("PT1(0)"))->setEnabled(false);
    auto* box = qobject_cast<QLineEdit*>(window.control(QStringLiteral("TimeX"), 3));
    hover(box);
    EXPECT_FALSE(tip().isVisible());
    EXPECT_NE(box->window()->focusWidget(), box);
    EXPECT_TRUE(box->selectedText().isEmpty());
}

// These calls name an element and give its place, with no widget involved. The return value tells
// whether a caption was shown.
TEST_F(CaptionControllerTest, DrawnElementsReportThemselves) {
    // A staff view that draws its columns passes the element's place in twips.
    EXPECT_TRUE(controller.showCaptionFor(QStringLiteral("TimeX"), 40,
                                          CaptionGeometry{-500, 2555, 225 * 39, 0, 1310}));
    EXPECT_EQ(tipText(), QStringLiteral("Beat setting  "));
    // The left comes from the third number, 225 * 39 = 8775, plus 1350, which makes 10125. The
    // -500 in first place does not move the tip.
    expectTipAt(225 * 39 + 1350, 2785);
    EXPECT_TRUE(
        controller.showCaptionFor(QStringLiteral("Num"), 0, CaptionGeometry{1590, 1250, 0, 0, 0}));
    expectTipAt(1350, 1475);

    // The staff editor's hover report: the element's left inside its strip, and the top of
    // voice 1's beat strip (1310 twips into its staff), below which the captions stand.
    const int beatStripTop = 1310;
    // Num counts from zero and TimeX from one, so Num 9 starts at 225 * 9 while TimeX 100 starts
    // at 225 * 99. Num stands at top 1475, and TimeX lower by the strip's 1310, at 2785.
    EXPECT_TRUE(controller.showStripCaption(QStringLiteral("Num"), 9, 225 * 9, beatStripTop));
    EXPECT_EQ(tipText(), QStringLiteral("Note number  "));
    expectTipAt(225 * 9 + 1350, 1475);
    EXPECT_TRUE(controller.showStripCaption(QStringLiteral("TimeX"), 100, 225 * 99, beatStripTop));
    EXPECT_EQ(tipText(), QStringLiteral("Beat setting  "));
    expectTipAt(225 * 99 + 1350, 2785);

    tip().hideCaption();
    // The beat elements of the other voices are refused, and the hidden tip must stay hidden.
    EXPECT_FALSE(controller.showStripCaption(QStringLiteral("TimeX2"), 5, 900, beatStripTop));
    EXPECT_FALSE(controller.showCaptionFor(QStringLiteral("TimeX3"), 5,
                                           CaptionGeometry{1590, 5190, 900, 0, 1170}));
    EXPECT_FALSE(tip().isVisible());
}

TEST_F(CaptionControllerTest, DeviceListNamesItselfWhenFocused) {
    QWidget* list = window.control(QStringLiteral("Combo1"));
    // The fake window creates the list hidden, and a hidden widget cannot take the focus.
    list->show();
    list->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // Qt delivers a focus event only in an active window, which the platform may not grant, so one
    // is sent by hand as well.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(list, &in);
    EXPECT_EQ(tipText(), QStringLiteral("List MIDI drivers  "));
    // The tip stands above the list: the list is at (510, 690), and the expected top is 400.
    expectTipAt(610, 400);
}

TEST_F(CaptionControllerTest, DeviceListNamesItselfWhenSomethingIsDraggedOverIt) {
    QWidget* list = window.control(QStringLiteral("Combo1"));
    list->show();
    // In real use Qt offers drags only to widgets that accept drops, so the list must have that
    // switched on even though it refuses the data.
    ASSERT_TRUE(list->acceptDrops());
    QMimeData data;
    data.setText(QStringLiteral("x"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &enter);
    EXPECT_TRUE(tip().isVisible());
    EXPECT_EQ(tipText(), QStringLiteral("List MIDI drivers  "));
    expectTipAt(610, 400);
    EXPECT_FALSE(enter.isAccepted()); // nothing can be dropped there

    // A drag over a control that names itself only under the pointer shows nothing.
    tip().hideCaption();
    QWidget* other = window.control(QStringLiteral("Text5"));
    QDragEnterEvent again(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(other, &again);
    EXPECT_FALSE(tip().isVisible());
}

// A direct call places the tip exactly at the given twips, with no offset and no width subtracted,
// and starts the countdown like a hover does.
TEST_F(CaptionControllerTest, NoteNamesAtAGivenPlace) {
    tip().ShowCaption(QStringLiteral("E- 63"), 2700, 2925);
    EXPECT_TRUE(tip().isVisible());
    EXPECT_EQ(tipText(), QStringLiteral("E- 63"));
    expectTipAt(2700, 2925);
    EXPECT_TRUE(tip().timer()->isActive());
}

} // namespace
} // namespace orvante

namespace orvante {
namespace {

// Both objects live on the heap here, so the test can delete the window alone and see the
// controller go with it.
TEST(CaptionControllerLifetime, GoesWithItsWindow) {
    auto* window = new test::FakeMainWindow;
    auto* captions = new CaptionController(window);
    QPointer<CaptionController> controller = captions;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Focus on a child and a visible tip make sure that the deletion below has focus and hide
    // events to cause.
    window->control(QStringLiteral("Text5"))->setFocus();
    QTest::mouseMove(window->control(QStringLiteral("ButPic"), 1), QPoint(2, 2));
    ASSERT_TRUE(captions->tip().isVisible());
    delete window; // focus and hide events run through the filter while the window goes
    EXPECT_TRUE(controller.isNull());
    // Events of an unrelated widget after the deletion check that nothing of the destroyed
    // controller still listens.
    QLineEdit other;
    other.show();
    other.setFocus();
    QCoreApplication::processEvents();
}

} // namespace
} // namespace orvante
