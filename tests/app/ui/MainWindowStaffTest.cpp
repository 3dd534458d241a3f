/*
 * Drives a complete main window, built over a recording MIDI port and a fake media control, and
 * checks that input reaches the score and comes back on screen. The fixture loads the window and
 * empties the port's message list, so a test sees the messages its own clicks cause. Tests press
 * picture buttons or click staff views, then read the score, the text boxes or the strips. The
 * last two tests go further and grab widgets as images, judging what was drawn by its red pixels.
 */
#include "app/ControlPanel.h"
#include "app/MainWindow.h"
#include "look/Artwork.h"
#include "look/PictureButton.h"
#include "look/PictureImage.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "staff/ui/BeatStrip.h"
#include "staff/ui/NumberStrip.h"
#include "staff/ui/StaffController.h"
#include "staff/ui/StaffEditor.h"
#include "staff/ui/StaffView.h"
#include "support/FakeMediaControl.h"
#include "support/MouseEvents.h"
#include "support/RecordingMidiPort.h"

#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvante;
using namespace orvante::test;

namespace {

class MainWindowStaffTest : public ::testing::Test {
protected:
    // The members below are already built when this body runs. Loading comes before the clearing,
    // so anything the load sends is dropped and the first message a test finds in the port is its
    // own.
    MainWindowStaffTest() {
        window.load();
        port.messages.clear();
    }

    StaffEditor& staves() { return window.staffController().staves(); }
    ScoreDocument& doc() { return window.document(); }

    // The window is built from the three members before it, so it must stay last: members are
    // built in this order and destroyed in reverse, which ends the window while the others still
    // exist.
    Artwork art{Artwork::defaultFolder()};
    RecordingMidiPort port;
    FakeMediaControl media;
    MainWindow window{art, port, media};
};

TEST_F(MainWindowStaffTest, TheStavesFillTheirContainers) {
    for (int v = 1; v <= 4; ++v) {
        EXPECT_EQ(staves().staffView(v)->parentWidget(), window.staffContainer(v));
    }
    // The two text boxes are looked up by object name below their panels; findChild gives null
    // when a panel has no such child.
    EXPECT_NE(window.voicePanel()->findChild<QLineEdit*>(QStringLiteral("Inst")), nullptr);
    EXPECT_NE(window.controlPanel().editingModule()->findChild<QLineEdit*>(QStringLiteral("LineX")),
              nullptr);
}

TEST_F(MainWindowStaffTest, EditingButtonsRunTheirOperationOnRelease) {
    PictureButtonFamily* family = window.voicePanel()->findChild<PictureButtonFamily*>();
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->indices().size(), 16);
    // Button 6: move in voice 2. Selection 1..2 to X 20.
    doc().score().setHeadTop(2, 1, PitchGrid::HeadTopOf(4));
    // The two heads stand on different rows, 4 and 6, so finding 4 at column 20 and 6 at column 21
    // shows that the moved selection kept its order.
    doc().score().setHeadTop(2, 2, PitchGrid::HeadTopOf(6));
    doc().Text3().setText(QStringLiteral("1"));
    doc().Text4().setText(QStringLiteral("2"));
    doc().LineX().setText(QStringLiteral("20"));
    press(family->icon(6));
    EXPECT_EQ(doc().score().rowOf(2, 1), 4); // nothing yet: the operation runs on release
    release(family->icon(6));
    EXPECT_TRUE(doc().score().isRest(2, 1));
    EXPECT_EQ(doc().score().rowOf(2, 20), 4);
    EXPECT_EQ(doc().score().rowOf(2, 21), 6);
    // Button 15: copy voice 4 into voice 1.
    doc().score().setHeadTop(4, 2, PitchGrid::HeadTopOf(9));
    press(family->icon(15));
    release(family->icon(15));
    EXPECT_EQ(doc().score().rowOf(1, 2), 9);
}

// With 10 in LineX, button 3 shifts the strip from 240 to 240 - 2258.8 = -2018.8. Buttons 2 and 1
// each bring it back to 240, so button 3 is pressed again between them; otherwise button 1 would
// have nothing to undo. Button 4 then leaves the score with 44 notes.
TEST_F(MainWindowStaffTest, RoundPanelButtonsScrollAndLengthen) {
    PictureButtonFamily& round = window.controlPanel().roundButtons();
    doc().LineX().setText(QStringLiteral("10"));
    press(round.icon(3));
    release(round.icon(3));
    EXPECT_NEAR(staves().staffView(1)->stripLeft(), 240 - 2258.8, 1e-9);
    press(round.icon(2));
    release(round.icon(2));
    EXPECT_NEAR(staves().staffView(1)->stripLeft(), 240, 1e-9);
    press(round.icon(3));
    release(round.icon(3));
    press(round.icon(1));
    release(round.icon(1));
    EXPECT_NEAR(staves().staffView(1)->stripLeft(), 240, 1e-9);
    window.controlPanel().ToggleEditingModule();
    press(round.icon(4));
    release(round.icon(4));
    EXPECT_EQ(doc().score().NoteCount(), 44);
    EXPECT_EQ(staves().numberStrip()->labelText(44), QStringLiteral("45"));
}

TEST_F(MainWindowStaffTest, SwitchesOfTheControlPanelSteerTheMouse) {
    ControlPanel& panel = window.controlPanel();
    StaffView* view = staves().staffView(2);
    // The x lies in the middle of column 5's note area; the y of 20 decides the pitch, 63 here.
    const QPoint at(view->noteAreaRect(5).center().x(), 20);
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    EXPECT_EQ(doc().score().pitch(2, 5), 63);
    EXPECT_EQ(panel.noteNameBox()->text(), QStringLiteral("E- 63"));
    EXPECT_EQ(describeMessages(port).front(), "on 2 63 127");
    panel.erase()->setChecked(true);
    // Three pixels below the spot that placed the note, the click still erases it, so erasing does
    // not need the exact same point.
    QTest::mouseClick(view, Qt::LeftButton, {}, at + QPoint(0, 3));
    EXPECT_TRUE(doc().score().isRest(2, 5));
    panel.erase()->setChecked(false);
    // Erase is switched off first, so the lock alone can be the reason that the next click changes
    // nothing. Column 5 is empty by now, and a note placed despite the lock would show.
    panel.optLock()->setChecked(true);
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    EXPECT_TRUE(doc().score().isRest(2, 5));
    EXPECT_FALSE(staves().beatStrip(1)->isEnabled());
    panel.optUnlock()->setChecked(true);
    EXPECT_TRUE(staves().beatStrip(1)->isEnabled());
}

// Where the red letters of a label are: the columns and rows of its ink.
QRect redInk(const QImage& image) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits leave out pale pixels at the letters' edges, where the red blends into a
            // light background.
            if (c.red() > 150 && c.green() < 120 && c.blue() < 120) {
                // Uniting with a null rectangle gives the other one, so the first red pixel starts
                // the box and later ones widen it. An image without red returns an empty
                // rectangle.
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

// A three-digit pitch ("103" at octave 6) shows whole in the note-name box, none of it cut by
// the box's edges, at a size still easily read.
TEST_F(MainWindowStaffTest, NoteNameBoxShowsThreeDigitPitchesWhole) {
    window.show();
    QLabel* label8 = window.controlPanel().noteNameBox();
    doc().OctSet(1).setText(QStringLiteral("6"));
    StaffView* view = staves().staffView(1);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->noteAreaRect(1).center().x(), 6));
    ASSERT_EQ(doc().score().pitch(1, 1), 103);
    ASSERT_EQ(label8->text(), QStringLiteral("G  103"));
    // A failed ASSERT inside the lambda leaves the lambda alone, so the remaining texts are still
    // tried; the trace names the text that failed.
    const auto expectWhole = [label8](const QString& text) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(label8->text(), text);
        EXPECT_GE(QFontInfo(label8->font()).pixelSize(), 8);
        const QRect ink = redInk(label8->grab().toImage());
        ASSERT_FALSE(ink.isEmpty());
        // Lying inside the contents is not enough: letters cut off at the edge would leave ink
        // that still lies inside. The comparison with a free-standing label below catches that
        // case.
        const QRect inside = label8->contentsRect();
        EXPECT_TRUE(inside.contains(ink)) << "ink " << ink.left() << ".." << ink.right() << " in "
                                          << inside.left() << ".." << inside.right();
        // As wide and tall as the same text drawn with room to spare (a pixel either way where
        // the letters' edges fall between pixels).
        QLabel alone(text);
        alone.setFont(label8->font());
        alone.setStyleSheet(label8->styleSheet());
        alone.setFixedSize(200, 60);
        alone.setAlignment(Qt::AlignCenter);
        const QRect whole = redInk(alone.grab().toImage());
        EXPECT_NEAR(ink.width(), whole.width(), 1);
        EXPECT_NEAR(ink.height(), whole.height(), 1);
    };
    expectWhole(QStringLiteral("G  103")); // as the press wrote it
    for (const QString& text :
         {QStringLiteral("F+ 127"), QStringLiteral("D- 100"), QStringLiteral("E- 63")}) {
        window.controlPanel().showNoteName(text);
        expectWhole(text);
    }
}

TEST_F(MainWindowStaffTest, NotesInAllFourVoices) {
    for (int v = 1; v <= 4; ++v) {
        for (int c = 1; c <= 34; ++c) {
            // Rows stay within 2 to 17 because of the remainder by 16. Voice 1, column 1 gives 2 +
            // (3 + 3) % 16 = 8. Columns where column plus voice divides by 4 stay rests, such as
            // column 3 in voice 1.
            const int row = 2 + (c * (v + 2) + v * 3) % 16;
            if ((c + v) % 4 != 0) {
                doc().score().setHeadTop(v, c, PitchGrid::HeadTopOf(row));
            }
        }
        window.voicePanel()
            ->findChild<QCheckBox*>(QStringLiteral("Check%1").arg(v))
            ->setChecked(true);
    }
    doc().score().setBeatText(1, 9, QStringLiteral("8"));
    doc().score().setBeatText(1, 17, QStringLiteral("2"));
    window.controlPanel().ToggleEditingModule();
    window.show();
    QCoreApplication::processEvents();
    const QPixmap shot = window.grab();
    // The picture is written to disk only when the variable names a folder; the checks below use
    // the grabbed image either way.
    const QByteArray folder = qgetenv("ORVANTE_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        shot.save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("staves.png")));
    }
    // A head of every voice is drawn red where the score has it.
    const QImage image = shot.toImage();
    for (int v = 1; v <= 4; ++v) {
        StaffView* view = staves().staffView(v);
        // Voice 3 has a rest in column 1, since 1 + 3 divides by 4, so its head is looked for in
        // column 2. Two neighbouring columns cannot both be rests under this pattern.
        const int column = doc().score().isRest(v, 1) ? 2 : 1;
        const QPoint centre = view->mapTo(&window, view->headRect(column).center());
        // Widget coordinates are logical, while the image holds device pixels, so the point is
        // scaled by the ratio before it is read.
        const QRgb pixel = image.pixel(centre * shot.devicePixelRatio());
        EXPECT_GT(qRed(pixel), 150) << v;
        EXPECT_LT(qGreen(pixel), 100) << v << " at " << centre.x() << "," << centre.y();
    }
}

} // namespace
