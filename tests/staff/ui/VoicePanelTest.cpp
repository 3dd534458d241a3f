/*
 * Types into and clicks the boxes of the voice and editing panels, then compares the widgets with
 * the document behind them and with the program changes sent out. The first fixture builds a
 * document, a recording sink and a live window; the second adds another panel to the same window
 * and document. Text is entered through retype, whose separate key strokes make the panels handle
 * intermediate texts too. One test renders 128 instrument names for each voice and inspects the
 * pixels.
 */
#include "staff/ui/VoicePanel.h"

#include "StaffFixture.h"
#include "score/ProgramChangeSink.h"
#include "score/ScoreDocument.h"
#include "staff/ui/BoxTextEdit.h"
#include "staff/ui/EditingModulePanel.h"

#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

using namespace orvante;

namespace {

// Serves as the document's program sink and keeps each request as channel, bank, program in order
// of arrival, so tests can check the values and also that nothing was sent.
struct RecordedPrograms : ProgramChangeSink {
    std::vector<std::tuple<int, int, int>> calls;
    void selectProgram(int channel, int bank, int program) override {
        calls.emplace_back(channel, bank, program);
    }
};

// Each test starts with a fresh document, names for programs 0 to 127 and an active window. The
// panel widget is a child of window, which is declared after doc and so is destroyed before it;
// keep that order, since the voice panel works on the document.
class VoicePanelTest : public ::testing::Test {
protected:
    VoicePanelTest() {
        QStringList names;
        for (int p = 0; p < 128; ++p) {
            names << QStringLiteral("Instrument %1").arg(p);
        }
        doc.setInstrumentNames(names);
        doc.setProgramChangeSink(&programs);
        window = std::make_unique<QWidget>();
        panel = new QWidget(window.get());
        panel->resize(91, 363);
        voices = new VoicePanel(doc, panel);
        window->show();
        window->activateWindow();
        // Key strokes and focus changes depend on the window being active, so the constructor
        // waits for it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Replaces the whole text of a box as a user would: select all, then type.
    static void retype(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        // keyClicks with an empty string would press nothing and leave the old text selected, so
        // clearing needs the Delete key.
        if (text.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Delete);
        } else {
            QTest::keyClicks(box, text);
        }
    }

    ScoreDocument doc;
    RecordedPrograms programs;
    std::unique_ptr<QWidget> window;
    QWidget* panel = nullptr;
    VoicePanel* voices = nullptr;
};

TEST_F(VoicePanelTest, StartsWithTheInitialSettings) {
    EXPECT_EQ(panel->objectName(), QStringLiteral("Picture5"));
    EXPECT_TRUE(voices->voiceCheck(1)->isChecked());
    for (int v = 2; v <= 4; ++v) {
        EXPECT_FALSE(voices->voiceCheck(v)->isChecked());
    }
    const char* octaves[] = {"4", "3", "4", "3"};
    const char* names[] = {"OctSet", "Octset2", "octSet3", "octSet4"};
    for (int v = 1; v <= 4; ++v) {
        EXPECT_EQ(voices->instrumentBox(v)->text(), QStringLiteral("42"));
        // The names list holds "Instrument 42" here, so "Cello" is a starting text and not the
        // result of a lookup.
        EXPECT_EQ(voices->instrumentName(v)->text(), QStringLiteral("Cello"));
        EXPECT_EQ(voices->octaveBox(v)->text(), QString::fromLatin1(octaves[v - 1]));
        EXPECT_EQ(voices->octaveBox(v)->objectName(), QString::fromLatin1(names[v - 1]));
    }
    EXPECT_EQ(panel->findChildren<QLabel*>(QStringLiteral("Label6")).size(), 5);
    EXPECT_TRUE(programs.calls.empty()); // no program change at start
}

TEST_F(VoicePanelTest, TypingNineteenSendsProgramOneThenNineteen) {
    RecordingMidiPort port;
    MidiOut midi(port, nullptr);
    midi.OpenMidiOut(MidiOut::MIDI_MAPPER);
    MidiNoteOutput output(midi);
    doc.setProgramChangeSink(&output);
    // The box reacts to each key: "1" already selects program 1, and "9" makes it 19. Each change
    // sends bank select, controller 0, ahead of the program.
    retype(voices->instrumentBox(2), QStringLiteral("19"));
    EXPECT_EQ(orvante::test::describeMessages(port),
              (std::vector<std::string>{"cc 2 0 0", "program 2 1", "cc 2 0 0", "program 2 19"}));
    EXPECT_EQ(voices->instrumentName(2)->text(), QStringLiteral("Instrument 19"));
    EXPECT_EQ(voices->instrumentName(1)->text(), QStringLiteral("Cello"));
}

TEST_F(VoicePanelTest, UnacceptableInstrumentTextsAreReplaced) {
    struct Case {
        const char* typed;
        const char* shown;
        int program;
    };
    // 200, a letter and an empty box become 130, and a negative number becomes 0. 129 is accepted
    // although the names end at 127.
    const Case cases[] = {
        {"200", "130", 130}, {"x", "130", 130},   {"", "130", 130},
        {"-1", "0", 0},      {"129", "129", 129}, {"7", "7", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starts each case from the same valid number; the clear then drops its program changes so
        // that only the case's own are looked at.
        retype(voices->instrumentBox(3), QStringLiteral("55"));
        programs.calls.clear();
        retype(voices->instrumentBox(3), QString::fromLatin1(c.typed));
        EXPECT_EQ(voices->instrumentBox(3)->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(doc.Inst(3).text(), QString::fromLatin1(c.shown));
        ASSERT_FALSE(programs.calls.empty());
        EXPECT_EQ(programs.calls.back(), std::make_tuple(3, 0, c.program));
    }
    // A program without a name keeps the label: typing "129" passes through 1 and 12.
    retype(voices->instrumentBox(3), QStringLiteral("129"));
    EXPECT_EQ(voices->instrumentName(3)->text(), QStringLiteral("Instrument 12"));
}

TEST_F(VoicePanelTest, TypingIntoABoxIsLimited) {
    retype(voices->instrumentBox(1), QStringLiteral("1234"));
    EXPECT_EQ(voices->instrumentBox(1)->text(), QStringLiteral("123"));
    retype(voices->octaveBox(2), QStringLiteral("56"));
    EXPECT_EQ(voices->octaveBox(2)->text(), QStringLiteral("5"));
    // The box shows the octave digit, while the document holds a number on another scale, 78 for
    // digit 5.
    EXPECT_EQ(doc.Oct(2).text(), QStringLiteral("78"));
    retype(voices->octaveBox(2), QStringLiteral("9"));
    EXPECT_EQ(voices->octaveBox(2)->text(), QStringLiteral("6"));
}

TEST_F(VoicePanelTest, VoiceChecksAreTheDocumentsOnOffSwitches) {
    QTest::mouseClick(voices->voiceCheck(3), Qt::LeftButton);
    QTest::mouseClick(voices->voiceCheck(1), Qt::LeftButton);
    EXPECT_TRUE(doc.voiceOn(3));
    EXPECT_FALSE(doc.voiceOn(1));
}

TEST_F(VoicePanelTest, EveryBoxIsReachedWithTheTabKey) {
    voices->voiceCheck(1)->setFocus();
    QList<QWidget*> reached;
    // Twelve stops for four voices with three boxes each. The focused widget is recorded before
    // Tab is pressed, so the first box counts; any other widget taking a stop would push one of
    // the twelve out.
    for (int i = 0; i < 12; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        reached << focus;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (int v = 1; v <= 4; ++v) {
        EXPECT_TRUE(reached.contains(voices->voiceCheck(v)));
        EXPECT_TRUE(reached.contains(voices->instrumentBox(v)));
        EXPECT_TRUE(reached.contains(voices->octaveBox(v)));
    }
}

class EditingModuleTest : public VoicePanelTest {
protected:
    EditingModuleTest() {
        module = new QWidget(window.get());
        module->resize(231, 36);
        boxes = new EditingModulePanel(doc, module);
        // The window is already visible, and a child added to a visible parent stays hidden until
        // it is shown.
        module->show();
    }
    QWidget* module = nullptr;
    EditingModulePanel* boxes = nullptr;
};

TEST_F(EditingModuleTest, TempoTexts) {
    struct Case {
        const char* typed;
        const char* left;
    };
    // 499 stands while 600 falls back to 125, as do the empty and non-numeric texts; the negative
    // number gives 0. "30" also shows that the lone "3" on the way is left alone.
    for (const Case& c : {Case{"600", "125"}, Case{"-5", "0"}, Case{"", "125"}, Case{"abc", "125"},
                          Case{"499", "499"}, Case{"30", "30"}}) {
        SCOPED_TRACE(c.typed);
        retype(boxes->text6(), QString::fromLatin1(c.typed));
        EXPECT_EQ(boxes->text6()->text(), QString::fromLatin1(c.left));
        EXPECT_EQ(doc.Text6().text(), QString::fromLatin1(c.left));
    }
}

TEST_F(EditingModuleTest, BeatResetTypedOverASelectionPastTheNoteCount) {
    retype(boxes->text4(), QStringLiteral("36"));
    // The last column is given as 36 but the score has 34, so the write must stop at the score's
    // end.
    retype(boxes->text7(), QStringLiteral("2"));
    for (int c = 1; c <= 34; ++c) {
        ASSERT_EQ(doc.score().beatText(c), QStringLiteral("2")) << c;
    }
    retype(boxes->text7(), QString());
    EXPECT_EQ(boxes->text7()->text(), QStringLiteral("1"));
    EXPECT_EQ(doc.score().beatText(34), QStringLiteral("1"));
    // Last column 0 writes nothing.
    retype(boxes->text4(), QStringLiteral("0"));
    retype(boxes->text7(), QStringLiteral("9"));
    EXPECT_EQ(doc.score().beatText(1), QStringLiteral("1"));
}

// Every name of the installed instrument list stays whole inside each voice's name label: no ink
// on the label's edges (a name cut at both ends has ink on both), short names at the design size.
TEST_F(VoicePanelTest, InstrumentNamesFitTheirLabelsWhole) {
    // The relative name is looked up in the working directory, so the test must run where the list
    // lies.
    QFile file(QStringLiteral("instrmid.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Skipping empty parts drops the piece after a final line break; the count must be 128 for
    // index p to name program p.
    const QStringList names =
        QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(names.size(), 128);
    doc.setInstrumentNames(names);
    // Returns the x and y of every inked pixel as two lists of equal length, duplicates included;
    // callers need only the extremes.
    const auto inkColumnsAndRows = [](const QImage& image) {
        QList<int> columns, rows;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 100) { // the white letters, even faint, on the blue panel
                    columns << x;
                    rows << y;
                }
            }
        }
        return std::pair{columns, rows};
    };
    for (int v = 1; v <= 4; ++v) {
        QLabel* label = voices->instrumentName(v);
        for (int p = 0; p < 128; ++p) {
            doc.Inst(v).setText(QString::number(p));
            ASSERT_EQ(label->text(), names[p]);
            const QImage image = label->grab().toImage();
            const auto [columns, rows] = inkColumnsAndRows(image);
            // Without ink the iterators from minmax_element would point past the end and must not
            // be read.
            ASSERT_FALSE(columns.isEmpty()) << v << " " << p;
            const auto [left, right] = std::minmax_element(columns.begin(), columns.end());
            EXPECT_GT(*left, 0) << "voice " << v << ": " << names[p].toStdString();
            EXPECT_LT(*right, image.width() - 1) << "voice " << v << ": " << names[p].toStdString();
            EXPECT_GE(QFontInfo(label->font()).pixelSize(), 8) << names[p].toStdString();
            // Not cut at the top or bottom either: as many rows of ink as the same text shows
            // laid out alone in the same width with room to spare.
            QLabel alone;
            alone.setPalette(label->palette());
            alone.setBackgroundRole(QPalette::Window);
            alone.setAutoFillBackground(true);
            // The reference label needs the panel's background, because ink is told by the red
            // channel and a light background would count as letters.
            QPalette blue = alone.palette();
            blue.setColor(QPalette::Window, panel->palette().color(QPalette::Window));
            alone.setPalette(blue);
            alone.setFont(label->font());
            alone.setWordWrap(true);
            alone.setAlignment(Qt::AlignCenter);
            alone.setText(label->text());
            // The same width as the real label's text area keeps the same line breaks, so the two
            // ink heights can be compared.
            alone.setFixedSize(label->contentsRect().width(), 100);
            const auto [aloneColumns, aloneRows] = inkColumnsAndRows(alone.grab().toImage());
            const auto [aloneTop, aloneBottom] =
                std::minmax_element(aloneRows.begin(), aloneRows.end());
            const auto [shownTop, shownBottom] = std::minmax_element(rows.begin(), rows.end());
            // Compares the height of the ink and not its position, since the two labels differ in
            // height.
            EXPECT_EQ(*shownBottom - *shownTop, *aloneBottom - *aloneTop)
                << "voice " << v << ": " << names[p].toStdString() << " cut";
            // Nothing lies over the letters: not the octave box, not a "Set Octave" label (an
            // edge touching by a pixel aside).
            const auto [top, bottom] = std::minmax_element(rows.begin(), rows.end());
            // Mapped to the panel because geometry() of the covering widgets is relative to their
            // parent.
            const QRect ink(label->mapTo(panel, QPoint(*left, *top)),
                            label->mapTo(panel, QPoint(*right, *bottom)));
            QList<QWidget*> covers{voices->octaveBox(v)};
            for (QLabel* setOctave : panel->findChildren<QLabel*>(QStringLiteral("Label6"))) {
                if (setOctave->isVisible()) {
                    covers.append(setOctave);
                }
            }
            for (QWidget* cover : covers) {
                const QRect hit = cover->geometry().intersected(ink);
                // A missing overlap is an empty rectangle and passes.
                EXPECT_TRUE(hit.width() <= 1 || hit.height() <= 1)
                    << "voice " << v << ": " << names[p].toStdString() << " under "
                    << cover->objectName().toStdString();
            }
            // Centred in the part of the label left uncovered.
            const int freeRight = label->contentsRect().right();
            // contentsRect leaves out the label's margins, so the free space left and right is
            // compared within the part meant for text.
            EXPECT_NEAR(*left, freeRight - *right, 2.0) << names[p].toStdString();
        }
    }
    // Voice 1 last showed program 127, so this also proves that any shrinking for earlier names is
    // undone.
    doc.Inst(1).setText(QStringLiteral("42"));
    EXPECT_EQ(voices->instrumentName(1)->font().pointSizeF(), 6.75); // "Cello" as designed
}

TEST_F(EditingModuleTest, ColumnBoxesAndTheCountShowTheDocument) {
    retype(boxes->lineX(), QStringLiteral("-5"));
    EXPECT_EQ(boxes->lineX()->text(), QStringLiteral("0"));
    retype(boxes->lineX(), QStringLiteral("12"));
    EXPECT_EQ(doc.xColumn(), 12);
    EXPECT_EQ(boxes->noteMax()->text(), QStringLiteral("34"));
    EXPECT_TRUE(boxes->noteMax()->isReadOnly());
    // As drawn: red digits on the grey-green display colour, unlike the cream boxes beside it.
    const QImage count = boxes->noteMax()->grab().toImage();
    EXPECT_EQ(count.pixelColor(3, count.height() / 2), QColor(0xAC, 0xD7, 0xD9));
    int red = 0;
    for (int y = 0; y < count.height(); ++y) {
        for (int x = 0; x < count.width(); ++x) {
            const QColor c = count.pixelColor(x, y);
            // Thresholds stand in for an exact red, because the smoothed edges of digits blend
            // with the background.
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 5);
    const QImage typed = boxes->text3()->grab().toImage();
    EXPECT_EQ(typed.pixelColor(3, typed.height() / 2), QColor(0xE0, 0xFC, 0xFB));
    doc.NoteMax().setText(QStringLiteral("100034"));
    EXPECT_EQ(boxes->noteMax()->text(), QStringLiteral("100034"));
    for (QWidget* w : {static_cast<QWidget*>(boxes->text3()), static_cast<QWidget*>(boxes->text4()),
                       static_cast<QWidget*>(boxes->lineX()), static_cast<QWidget*>(boxes->text6()),
                       static_cast<QWidget*>(boxes->text7())}) {
        EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
    }
}

} // namespace
