/*
 * Runs StaffController as a whole: editing buttons, instrument boxes, clicks on a staff and scroll
 * commands. Input comes from the document's text fields or from widget events, and results are
 * read from the score, from the messages recorded at the MIDI port or from the position of the
 * strip. The fixture supplies the containers, the voice panel and the editing module, placed in
 * twips.
 */
#include "staff/ui/StaffController.h"

#include "StaffFixture.h"
#include "look/Twips.h"
#include "score/PitchGrid.h"
#include "staff/ui/BoxTextEdit.h"
#include "staff/ui/StaffEditor.h"
#include "staff/ui/StaffView.h"
#include "staff/ui/VoicePanel.h"

#include <QTest>

using namespace orvante;
using namespace orvante::test;

namespace {

// Destruction runs against the declaration order: the controller goes first, then the window with
// its child widgets, then the MIDI output, its port and the document.
class StaffControllerTest : public ::testing::Test {
protected:
    StaffControllerTest() {
        midi.OpenMidiOut(MidiOut::MIDI_MAPPER);
        window = std::make_unique<QWidget>();
        window->resize(twips(9660), twips(6720));
        StaffController::Widgets widgets;
        for (auto& c : widgets.staffContainers) {
            c = new QWidget(window.get());
        }
        widgets.voicePanel = new QWidget(window.get());
        widgets.voicePanel->setGeometry(twipsRect(0, 1275, 1365, 5445));
        widgets.editingModule = new QWidget(window.get());
        widgets.editingModule->setGeometry(twipsRect(5790, 570, 3465, 540));
        controller = std::make_unique<StaffController>(
            doc, midi, StaffSwitches{{}, {}, {}, [] { return true; }, {}}, widgets);
        window->show();
    }

    // Voice v holds a note on row r(c) = c + v in columns 1..6, with beats "c".
    void fill() {
        for (int v = 1; v <= 4; ++v) {
            for (int c = 1; c <= 6; ++c) {
                // Adding the voice to the row gives each voice its own pattern, so a copied note
                // shows where it came from. Column 2 is row 3 in voice 1 and row 4 in voice 2. The
                // highest row is 6 + 4 = 10, within the 18 of the grid.
                doc.score().setHeadTop(v, c, PitchGrid::HeadTopOf(c + v));
            }
        }
        for (int c = 1; c <= 6; ++c) {
            doc.score().setBeatText(1, c, QString::number(c));
        }
    }

    ScoreDocument doc;
    RecordingMidiPort port;
    MidiOut midi{port, nullptr};
    std::unique_ptr<QWidget> window;
    std::unique_ptr<StaffController> controller;
};

TEST_F(StaffControllerTest, EditingButtonNActsOnItsVoiceWithItsOperation) {
    // Selection 2..3, X 10.
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE(n);
        ScoreDocument& d = doc;
        // Each button starts from a cleared and refilled score, so notes that an earlier one left
        // in columns 10 and 11 cannot satisfy its checks.
        d.score().ClearAllNotes();
        fill();
        d.Text3().setText(QStringLiteral("2"));
        d.Text4().setText(QStringLiteral("3"));
        d.LineX().setText(QStringLiteral("10"));
        controller->runEditingButton(n);
        // The buttons come in four groups of four, one group per voice. Button 7 gives (7 + 3) / 4
        // = 2, so voice 2, and (7 - 1) % 4 = 2, the copy into the next voice.
        const int voice = (n + 3) / 4;
        // Voice 4 wraps round: 4 % 4 + 1 = 1.
        const int next = voice % 4 + 1;
        const Score& s = d.score();
        switch ((n - 1) % 4) {
        case 0: // clear
            EXPECT_TRUE(s.isRest(voice, 2));
            EXPECT_TRUE(s.isRest(voice, 3));
            // Column 4 lies just past the selection and must keep its note.
            EXPECT_EQ(s.rowOf(voice, 4), 4 + voice);
            break;
        case 1: // move to X
            EXPECT_TRUE(s.isRest(voice, 2));
            EXPECT_EQ(s.rowOf(voice, 10), 2 + voice);
            EXPECT_EQ(s.rowOf(voice, 11), 3 + voice);
            // A move takes the beats along: column 2 falls back to "4", and the "3" of column 3
            // arrives in column 11.
            EXPECT_EQ(s.beatText(2), QStringLiteral("4"));
            EXPECT_EQ(s.beatText(11), QStringLiteral("3"));
            break;
        case 2: // copy into the next voice
            EXPECT_EQ(s.rowOf(next, 2), 2 + voice);
            // Column 4 of the target voice keeps its own note, so only the selected columns are
            // overwritten.
            EXPECT_EQ(s.rowOf(next, 4), 4 + next);
            EXPECT_EQ(s.rowOf(voice, 2), 2 + voice);
            break;
        case 3: // copy to X
            EXPECT_EQ(s.rowOf(voice, 2), 2 + voice);
            EXPECT_EQ(s.rowOf(voice, 10), 2 + voice);
            EXPECT_EQ(s.rowOf(voice, 11), 3 + voice);
            break;
        }
        // Other voices are untouched (but the next one for a copy into it).
        for (int other = 1; other <= 4; ++other) {
            if (other != voice && !((n - 1) % 4 == 2 && other == next)) {
                EXPECT_EQ(s.rowOf(other, 2), 2 + other) << other;
                EXPECT_TRUE(s.isRest(other, 10)) << other;
            }
        }
    }
}

TEST_F(StaffControllerTest, InstrumentBoxesAndTestNotesReachTheMidiOutput) {
    QLineEdit* inst = controller->voicePanel().instrumentBox(4);
    // Selecting the old content lets the single key replace it, so exactly one instrument change
    // is expected.
    inst->selectAll();
    QTest::keyClicks(inst, QStringLiteral("7"));
    StaffView* view = controller->staves().staffView(4);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->noteAreaRect(2).center().x(), 20));
    // The click gives two messages, "on" at the press and "all off" at the release. Row 5 of voice
    // 4 is 14 - 5 + 54 = 63.
    EXPECT_EQ(describeMessages(port),
              (std::vector<std::string>{"cc 4 0 0", "program 4 7", "on 4 63 127", "all off"}));
}

TEST_F(StaffControllerTest, ScrollCommandsMoveTheStaves) {
    // LineX serves as the scroll step and also as the number of columns to add, so the count at
    // the end is 34 + 5 = 39.
    doc.LineX().setText(QStringLiteral("5"));
    controller->ScrollStaffRight();
    // Scrolling right moves the strip to the left: 240 - 1129.4 = -889.4.
    EXPECT_NEAR(controller->staves().staffView(3)->stripLeft(), 240 - 5 * 225.88, 1e-9);
    controller->ScrollStaffLeft();
    EXPECT_NEAR(controller->staves().staffView(3)->stripLeft(), 240, 1e-9);
    controller->ScrollStaffRight();
    controller->ScrollStaffHome();
    EXPECT_NEAR(controller->staves().staffView(3)->stripLeft(), 240, 1e-9);
    controller->AddColumns();
    EXPECT_EQ(doc.score().NoteCount(), 39);
}

} // namespace
