/*
 * Tests the beat boxes through real mouse and key events on the strips that StaffFixture builds. A
 * strip has one line editor, which moves to the box under the pointer. What is typed there goes
 * into the score, whose beat text belongs to a column and not to a voice, and all four strips then
 * show it. The tests therefore type in one strip and check the score and the painted boxes of the
 * others.
 */
#include "staff/ui/BeatStrip.h"

#include "StaffFixture.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

using namespace orvante;
using namespace orvante::test;

namespace {

using BeatStripTest = StaffFixture;

// Renders the strip into an image and samples one pixel inside the box's corner, so the test sees
// what is really painted and not a stored state.
QRgb boxColour(BeatStrip* strip, int column) {
    // The box's pixel away from the text and the editor.
    const QImage image = strip->grab().toImage();
    const QRect box = strip->boxRect(column);
    return image.pixel(box.left() + 1, box.top() + 1);
}

// The low byte is red and the third byte is blue, the reverse of QRgb: 0x0000FFFF becomes red 255,
// green 255, blue 0, which is yellow.
QRgb rgbOf(std::uint32_t bgr) {
    return qRgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

void hover(BeatStrip* strip, int column) {
    // Two moves, so that a pointer already at the centre still moves.
    const QPoint centre = strip->boxRect(column).center();
    QTest::mouseMove(strip, centre + QPoint(1, 0));
    QTest::mouseMove(strip, centre);
}

TEST_F(BeatStripTest, PointerOverABoxFocusesTheEditorWithTheTextSelected) {
    BeatStrip* strip = staves->beatStrip(3);
    hover(strip, 5);
    EXPECT_EQ(strip->editorColumn(), 5);
    EXPECT_EQ(strip->editor()->objectName(), QStringLiteral("TimeX3"));
    EXPECT_EQ(strip->editor()->property("index").toInt(), 5);
    EXPECT_TRUE(strip->editor()->hasFocus());
    EXPECT_EQ(strip->editor()->selectedText(), QStringLiteral("4"));
    EXPECT_EQ(strip->editor()->geometry(), strip->boxRect(5));
}

TEST_F(BeatStripTest, TypingIsMirroredIntoAllFourVoicesAndColoured) {
    BeatStrip* strip = staves->beatStrip(3);
    hover(strip, 5);
    // Hovering selected the old "4", so the typed 8 replaces it instead of making "48".
    QTest::keyClicks(strip->editor(), QStringLiteral("8"));
    EXPECT_EQ(doc.score().beatText(5), QStringLiteral("8"));
    EXPECT_EQ(doc.score().beatState(5), BeatState::Changed);
    for (int v : {1, 2, 4}) {
        SCOPED_TRACE(v);
        BeatStrip* other = staves->beatStrip(v);
        EXPECT_EQ(boxColour(other, 5), rgbOf(0x0000FFFF)); // yellow
        EXPECT_EQ(boxColour(other, 6), rgbOf(0x0080FFFF)); // never changed
    }
    // Emptying voice 1's box of column 12 turns the column red everywhere.
    BeatStrip* first = staves->beatStrip(1);
    hover(first, 12);
    // One Delete empties the box because hovering has selected its whole text.
    QTest::keyClick(first->editor(), Qt::Key_Delete);
    EXPECT_EQ(doc.score().beatText(12), QString());
    EXPECT_EQ(doc.score().beatState(12), BeatState::Empty);
    for (int v : {2, 3, 4}) {
        EXPECT_EQ(boxColour(staves->beatStrip(v), 12), rgbOf(0x000000FF)) << v;
    }
    // An editor standing on a mirrored box shows the new text.
    hover(staves->beatStrip(2), 5);
    EXPECT_EQ(staves->beatStrip(2)->editor()->text(), QStringLiteral("8"));
}

TEST_F(BeatStripTest, TypingIsLimitedButMirroredTextIsNot) {
    hover(staves->beatStrip(1), 3);
    // Voice 1 takes three typed characters and voice 2, further down, only two. Mirrored text must
    // still arrive whole, so "123" shows in voice 2. A QLineEdit maximum length of 2 would cut it,
    // since that also applies to text set by the program.
    QTest::keyClicks(staves->beatStrip(1)->editor(), QStringLiteral("1234"));
    EXPECT_EQ(doc.score().beatText(3), QStringLiteral("123"));
    BeatStrip* second = staves->beatStrip(2);
    hover(second, 3);
    EXPECT_EQ(second->editor()->text(), QStringLiteral("123"));
    hover(second, 4);
    QTest::keyClicks(second->editor(), QStringLiteral("567"));
    EXPECT_EQ(doc.score().beatText(4), QStringLiteral("56"));
}

TEST_F(BeatStripTest, LockedStripsTakeNoFocusAndNoTyping) {
    staves->setBeatStripsEnabled(false);
    BeatStrip* strip = staves->beatStrip(1);
    const int before = strip->editorColumn();
    hover(strip, 9);
    // The editor stays where it was, so the keys sent to it below must not reach column 9 or any
    // text of its own.
    EXPECT_EQ(strip->editorColumn(), before);
    EXPECT_FALSE(strip->editor()->hasFocus());
    QTest::keyClicks(strip->editor(), QStringLiteral("7"));
    EXPECT_EQ(doc.score().beatText(9), QStringLiteral("4"));
    staves->setBeatStripsEnabled(true);
    hover(strip, 9);
    EXPECT_EQ(strip->editorColumn(), 9);
}

TEST_F(BeatStripTest, KeyboardReachesTheBoxesAndStepsAlongThem) {
    BeatStrip* strip = staves->beatStrip(1);
    QLineEdit* editor = strip->editor();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->focusPolicy() & Qt::TabFocus);
    editor->setFocus();
    // The cursor goes to the end of the text before Right and to the start before Left, so each
    // arrow key has no character left to cross and moves the editor by one column instead.
    editor->setCursorPosition(static_cast<int>(editor->text().size()));
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_EQ(strip->editorColumn(), 2);
    editor->setCursorPosition(0);
    QTest::keyClick(editor, Qt::Key_Left);
    EXPECT_EQ(strip->editorColumn(), 1);
}

TEST_F(BeatStripTest, BeatResetWritesColumnsOneToTheLastThatExist) {
    doc.Text4().setText(QStringLiteral("36"));
    // Setting this text is enough to start the write, with Text4 already holding the last column.
    // The 36 is cut to the 34 columns that exist, and no columns are added.
    doc.Text7().setText(QStringLiteral("2"));
    for (int c = 1; c <= 34; ++c) {
        ASSERT_EQ(doc.score().beatText(c), QStringLiteral("2")) << c;
    }
    // Yellow is the changed colour, so the write marks the columns just as typing does.
    EXPECT_EQ(boxColour(staves->beatStrip(4), 34), rgbOf(0x0000FFFF));
    EXPECT_EQ(doc.score().NoteCount(), 34);
}

} // namespace
