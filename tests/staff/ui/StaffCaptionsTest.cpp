/*
 * Checks that pointer moves and presses on the staves reach the caption tip once
 * connectStaffCaptions has joined a StaffController to a CaptionController. Both read the same
 * captionsOn flag through callbacks, so a test can switch captions off while it runs. Expected
 * positions are in twips of the main window: the place inside the staff plus the offsets of its
 * container and of the tip.
 */
#include "staff/ui/StaffCaptions.h"

#include "StaffFixture.h"
#include "guidance/ui/CaptionController.h"
#include "guidance/ui/CaptionTip.h"
#include "look/Twips.h"
#include "staff/ui/BeatStrip.h"
#include "staff/ui/NumberStrip.h"
#include "staff/ui/StaffController.h"
#include "staff/ui/StaffEditor.h"
#include "staff/ui/StaffView.h"

#include <QLineEdit>
#include <QTest>

using namespace orvante;
using namespace orvante::test;

namespace {

// The staves in a stand-in main window whose client area starts under a 1275-twip panel.
class StaffCaptionsTest : public ::testing::Test {
protected:
    // The order matters: the controller fills the containers first, then the captions are created
    // and connected to it, and only then is the window shown.
    StaffCaptionsTest() {
        midi.OpenMidiOut(MidiOut::MIDI_MAPPER);
        window = std::make_unique<QWidget>();
        window->resize(twips(9660), twips(6720));
        StaffController::Widgets widgets;
        for (auto& c : widgets.staffContainers) {
            // The window is the parent and deletes the containers. The controller is declared
            // after the window and is therefore destroyed before them.
            c = new QWidget(window.get());
        }
        controller = std::make_unique<StaffController>(
            doc, midi,
            StaffSwitches{{}, {}, {}, [] { return true; }, [this] { return captionsOn; }}, widgets);
        captions = std::make_unique<CaptionController>(window.get(), [this] { return captionsOn; });
        connectStaffCaptions(*controller, *captions);
        window->show();
        window->activateWindow();
        // A widget has keyboard focus only in the active window, so the hasFocus checks depend on
        // this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The first move is one pixel off, so the second is a real move even if the pointer already
    // stood at the target.
    static void moveOver(QWidget* w, QPoint at) {
        QTest::mouseMove(w, at + QPoint(1, 0));
        QTest::mouseMove(w, at);
    }

    bool captionsOn = true;
    ScoreDocument doc;
    RecordingMidiPort port;
    MidiOut midi{port, nullptr};
    std::unique_ptr<QWidget> window;
    std::unique_ptr<StaffController> controller;
    std::unique_ptr<CaptionController> captions;
};

TEST_F(StaffCaptionsTest, ColumnNumbersAndVoiceOnesBeatBoxesShowTheirCaptions) {
    NumberStrip* numbers = controller->staves().numberStrip();
    // Six widths of 225 lead to the seventh number, so the tip's left is 1350 + 1350 = 2700.
    moveOver(numbers, numbers->widgetRectOf(225 * 6, 0, 225, 165).center());
    // The reference follows the live state, so it shows the new caption after the next move
    // without being fetched again.
    const CaptionTipState& tip = captions->tip().state();
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.text(), QStringLiteral("Note number  "));
    EXPECT_EQ(tip.left(), 225 * 6 + 1350);
    EXPECT_EQ(tip.top(), 0 + 1275 + 200);

    BeatStrip* beats = controller->staves().beatStrip(1);
    moveOver(beats, beats->boxRect(3).center());
    EXPECT_EQ(tip.text(), QStringLiteral("Beat setting  "));
    // Column 3 starts after two columns, at 450, which gives 1800. The tip's top is 1310 + 1275 +
    // 200 = 2785.
    EXPECT_EQ(tip.left(), 225 * 2 + 1350);
    EXPECT_EQ(tip.top(), 1310 + 1275 + 200);
    EXPECT_TRUE(beats->editor()->hasFocus());
}

TEST_F(StaffCaptionsTest, OtherVoicesBeatBoxesFocusWithoutACaption) {
    // Hiding the tip first means that a visible one afterwards could only come from this move.
    captions->tip().hideCaption();
    BeatStrip* beats = controller->staves().beatStrip(3);
    moveOver(beats, beats->boxRect(5).center());
    EXPECT_FALSE(captions->tip().state().isVisible());
    EXPECT_TRUE(beats->editor()->hasFocus());
    EXPECT_EQ(beats->editor()->selectedText(), QStringLiteral("4"));
}

TEST_F(StaffCaptionsTest, APressShowsTheNoteTipOnlyWithCaptionsOn) {
    StaffView* view = controller->staves().staffView(2);
    // Pixel 20 falls in row 5, which on voice 2 is 14 - 5 + 54 = 63.
    const QPoint at(view->noteAreaRect(5).center().x(), 20);
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    const CaptionTipState& tip = captions->tip().state();
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.text(), QStringLiteral("E- 63"));
    EXPECT_EQ(tip.left(), 950 + 1350 + 600);
    EXPECT_EQ(tip.top(), 225 + 100 + 2700);

    captions->tip().hideCaption();
    captionsOn = false;
    QTest::mouseClick(view, Qt::LeftButton, {}, at + QPoint(0, 4));
    EXPECT_FALSE(captions->tip().state().isVisible());
}

} // namespace
