/*
 * Drives NoteEntry by calling its mouse methods directly with a voice, a column and a y in twips,
 * without a window. A call may change the score, send messages to the output and pass text to two
 * sinks, and the tests check these effects separately. The switches decide which effects occur,
 * and they can be flipped in the middle of a test because the entry reads them through callbacks.
 * Rows are 60 twips high, so y 300 is row 5. A pitch is 14 minus the row plus the voice's base,
 * which is 66 for voices 1 and 3 and 54 for voice 2.
 */
#include "staff/NoteEntry.h"

#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "staff/NoteOutput.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace orvante;

namespace {

// Records what note entry sends, one short text per message.
struct RecordingNoteOutput : NoteOutput {
    std::vector<std::string> sent;
    void noteOn(int channel, int note, int velocity) override {
        sent.push_back("on " + std::to_string(channel) + " " + std::to_string(note) + " " +
                       std::to_string(velocity));
    }
    void noteOff(int channel, int note) override {
        sent.push_back("off " + std::to_string(channel) + " " + std::to_string(note));
    }
    void allSoundOff() override { sent.emplace_back("all off"); }
};

struct Switches {
    bool lock = false;
    bool erase = false;
    bool reset = false;
    bool testNote = true;
    bool captions = true;
};

// Members are built in declaration order, so doc, sw and out exist before entry receives them, and
// entry is destroyed before they are. The sinks are set in the constructor body, when label8 and
// tips have been built too.
class NoteEntryTest : public ::testing::Test {
protected:
    NoteEntryTest()
        : entry(doc,
                StaffSwitches{[this] { return sw.lock; }, [this] { return sw.erase; },
                              [this] { return sw.reset; }, [this] { return sw.testNote; },
                              [this] { return sw.captions; }},
                &out) {
        entry.setNoteTextSink([this](const QString& text) { label8 = text; });
        entry.setNoteTipSink([this](const QString& text, int left, int top) {
            // Text and position share one string, such as "E- 63 @2900,3025", so a single
            // comparison covers both.
            tips.push_back(text.toStdString() + " @" + std::to_string(left) + "," +
                           std::to_string(top));
        });
    }

    // Writes a note straight into the score, past NoteEntry, so nothing is sent or shown. Head
    // position and pitch are stored separately and must be set from the same row to agree.
    void place(int voice, int column, int row) {
        doc.score().setHeadTop(voice, column, PitchGrid::HeadTopOf(row));
        doc.score().setPitch(voice, column, PitchGrid::PitchOf(row, doc.score().octaveBase(voice)));
    }

    ScoreDocument doc;
    Switches sw;
    RecordingNoteOutput out;
    NoteEntry entry;
    // Starts with a marker text, so a test can tell an untouched label from one that was given an
    // empty text.
    QString label8 = QStringLiteral("old");
    std::vector<std::string> tips;
};

TEST_F(NoteEntryTest, PressWithoutTestNotePlacesTheNoteSilently) {
    sw.testNote = false;
    entry.mousePressed(2, 5, 300);
    EXPECT_EQ(doc.score().pitch(2, 5), 63); // 14 - 5 + 54
    EXPECT_EQ(doc.score().headTop(2, 5), 225);
    EXPECT_TRUE(out.sent.empty());
    EXPECT_EQ(label8, QStringLiteral("old"));
    EXPECT_TRUE(tips.empty());
}

TEST_F(NoteEntryTest, PressWithTestNoteSoundsShowsAndReleaseSilences) {
    entry.mousePressed(2, 5, 300);
    EXPECT_EQ(out.sent, (std::vector<std::string>{"on 2 63 127"}));
    EXPECT_EQ(label8, QStringLiteral("E- 63"));
    EXPECT_EQ(entry.noteText(), QStringLiteral("E- 63"));
    // Tip: note area left 950 + 1350 + 600; head top 225 + 100 + container top 2700.
    EXPECT_EQ(tips, (std::vector<std::string>{"E- 63 @2900,3025"}));
    // The release sends one "all off", not a note off for pitch 63.
    entry.mouseReleased(2, 5);
    EXPECT_EQ(out.sent.back(), "all off");
}

TEST_F(NoteEntryTest, TipOfVoiceOneStandsBelowTheControlPanelAndFollowsTheScroll) {
    // Ten more columns after the 34 of a new document make column 40 exist.
    doc.score().AddColumns(10);
    // An unscrolled strip stands at 240, so this is a scroll by 34 columns of 225.88 twips.
    entry.setStripLeft([] { return 240.0 - 225.88 * 34; });
    entry.mousePressed(1, 40, 600); // row 10
    ASSERT_EQ(tips.size(), 1u);
    // Unscrolled, column 40 would give 10775. The scroll of 7679.92 is rounded once, to 7680,
    // which leaves 3095. Rounding the column width first would give 226 * 34 = 7684 and miss by 4.
    const int left = 225 * 40 - 175 + 1350 + 600 - static_cast<int>(std::lround(225.88 * 34));
    const int top = PitchGrid::HeadTopOf(10) + 300 + 1275;
    EXPECT_EQ(tips[0], "B- 70 @" + std::to_string(left) + "," + std::to_string(top));
}

TEST_F(NoteEntryTest, CaptionsOffShowsNoTipButStillTheNoteName) {
    sw.captions = false;
    entry.mousePressed(3, 1, 60);
    EXPECT_TRUE(tips.empty());
    EXPECT_EQ(label8, QStringLiteral("G  79"));
}

TEST_F(NoteEntryTest, PressOutsideTheRowsErasesAndSendsNothing) {
    struct Case {
        double y;
    };
    // The values bracket the grid closely: 59.9 is just above row 1, and 1140 is the first y past
    // row 18, which covers 1080 up to 1140.
    for (const Case c : {Case{0}, Case{59.9}, Case{-400}, Case{1140}, Case{1199}, Case{5000}}) {
        SCOPED_TRACE(c.y);
        // The note is put back for each case, since the case before has erased it.
        place(1, 3, 7);
        out.sent.clear();
        label8 = QStringLiteral("old");
        entry.mousePressed(1, 3, c.y);
        EXPECT_EQ(doc.score().pitch(1, 3), 0);
        EXPECT_EQ(doc.score().headTop(1, 3), PitchGrid::kRestTop);
        EXPECT_TRUE(out.sent.empty());
        EXPECT_EQ(label8, QStringLiteral("old"));
    }
    // The edges of the grid are rows 1 and 18.
    entry.mousePressed(1, 3, 60);
    EXPECT_EQ(doc.score().headTop(1, 3), PitchGrid::HeadTopOf(1));
    entry.mousePressed(1, 4, 1139);
    EXPECT_EQ(doc.score().headTop(1, 4), PitchGrid::HeadTopOf(18));
}

// With erase on, a press off the grid still sounds the cell's new pitch 0, whereas the same press
// without erase or lock sends nothing.
TEST_F(NoteEntryTest, EraseWithTestNoteErasesAndSoundsNoteZero) {
    sw.erase = true;
    for (double y : {-100.0, 300.0, 1500.0}) {
        place(4, 9, 4);
        out.sent.clear();
        entry.mousePressed(4, 9, y);
        EXPECT_EQ(doc.score().pitch(4, 9), 0);
        EXPECT_TRUE(doc.score().isRest(4, 9));
        EXPECT_EQ(out.sent, (std::vector<std::string>{"on 4 0 127"}));
    }
    // The note name is the one of the row under the pointer.
    EXPECT_EQ(label8, QStringLiteral("E- 0"));
}

TEST_F(NoteEntryTest, PressOutsideTheRowsUnderEraseOrLockStillShowsTheTipWithTheLastText) {
    // This press supplies the text that both later tips repeat, because a press outside the rows
    // produces no new one.
    entry.mousePressed(2, 5, 300);
    ASSERT_EQ(label8, QStringLiteral("E- 63"));
    // The head rests (top -200): the tip stands at -200 + 100 + 2700, right of the note area.
    sw.erase = true;
    tips.clear();
    // Column 9 starts at 225 * 9 - 175 = 1850, and 1850 + 1350 + 600 = 3800. Column 10 below lies
    // 225 further right, at 4025.
    entry.mousePressed(2, 9, 1500);
    EXPECT_EQ(tips, (std::vector<std::string>{"E- 63 @3800,2600"}));
    sw.erase = false;
    sw.lock = true;
    tips.clear();
    entry.mousePressed(2, 10, -100);
    EXPECT_EQ(tips, (std::vector<std::string>{"E- 63 @4025,2600"}));
    EXPECT_EQ(label8, QStringLiteral("E- 63"));
}

TEST_F(NoteEntryTest, LockChangesNothingButSoundsTheStoredNote) {
    sw.lock = true;
    place(2, 6, 8); // pitch 14 - 8 + 54 = 60
    // y 120 is row 2 while the stored head is on row 8. The sound follows the stored note, and the
    // label joins the name of one row to the pitch of the other.
    entry.mousePressed(2, 6, 120);
    EXPECT_EQ(doc.score().headTop(2, 6), PitchGrid::HeadTopOf(8));
    EXPECT_EQ(doc.score().pitch(2, 6), 60);
    EXPECT_EQ(out.sent, (std::vector<std::string>{"on 2 60 127"}));
    EXPECT_EQ(label8, QStringLiteral("F+ 60")); // row 2's name with the stored pitch
    out.sent.clear();
    entry.mousePressed(2, 7, 300); // a rest
    EXPECT_EQ(out.sent, (std::vector<std::string>{"on 2 0 127"}));
    EXPECT_TRUE(doc.score().isRest(2, 7));
    // Lock with reset: moves edit nothing either.
    sw.reset = true;
    entry.mouseMoved(2, 7, 300);
    EXPECT_TRUE(doc.score().isRest(2, 7));
}

TEST_F(NoteEntryTest, WithoutResetMovesDoNothingAtAll) {
    label8 = QStringLiteral("kept");
    // The test note is on here, so it is the reset switch alone that keeps the move silent.
    entry.mouseMoved(1, 2, 300);
    EXPECT_TRUE(doc.score().isRest(1, 2));
    EXPECT_TRUE(out.sent.empty());
    EXPECT_EQ(label8, QStringLiteral("kept"));
}

TEST_F(NoteEntryTest, ResetSweepWritesEachColumnAndRetriggersTheTestNote) {
    sw.reset = true;
    entry.mouseMoved(1, 1, 300); // row 5: 14 - 5 + 66 = 75
    entry.mouseMoved(1, 2, 360); // row 6: 74
    entry.mouseMoved(1, 2, 365); // same row again: retriggered
    EXPECT_EQ(doc.score().pitch(1, 1), 75);
    EXPECT_EQ(doc.score().pitch(1, 2), 74);
    // Each move first ends the voice's previous test note and then starts the new one, even when
    // the pitch is the same. Before the first move that previous note is 0, hence "off 1 0".
    EXPECT_EQ(out.sent, (std::vector<std::string>{"off 1 0", "on 1 75 127", "off 1 75",
                                                  "on 1 74 127", "off 1 74", "on 1 74 127"}));
    // The last test note is kept per voice, so the sweep on voice 1 leaves voice 2 at 0.
    EXPECT_EQ(entry.LastTestNote(1), 74);
    EXPECT_EQ(entry.LastTestNote(2), 0);
    EXPECT_EQ(label8, QStringLiteral("D  74"));
    // Leaving through the top erases and sends nothing.
    out.sent.clear();
    entry.mouseMoved(1, 2, 30);
    EXPECT_TRUE(doc.score().isRest(1, 2));
    EXPECT_TRUE(out.sent.empty());
}

TEST_F(NoteEntryTest, ResetMoveAddsTheTranspositionOfVoiceOne) {
    sw.reset = true;
    doc.OctUp1().setText(QStringLiteral("12"));
    // The 12 is added only to the note that sounds and is remembered: 63 + 12 = 75, while the
    // score keeps 63.
    entry.mouseMoved(2, 1, 300); // 63 on voice 2
    EXPECT_EQ(out.sent.back(), "on 2 75 127");
    EXPECT_EQ(entry.LastTestNote(2), 75);
    EXPECT_EQ(doc.score().pitch(2, 1), 63);
}

// A press in this state would send note 0. A move over the erased cell stays silent but still
// updates the label.
TEST_F(NoteEntryTest, ResetMoveOverARestWithTestNoteSendsNothing) {
    sw.reset = true;
    sw.erase = true;
    place(3, 2, 5);
    entry.mouseMoved(3, 2, 300);
    EXPECT_TRUE(doc.score().isRest(3, 2));
    EXPECT_TRUE(out.sent.empty());
    EXPECT_EQ(label8, QStringLiteral("E- 0"));
}

TEST_F(NoteEntryTest, ColumnsAndVoicesThatDoNotExistAreIgnored) {
    // A new document has columns 1 to 34, so 35 is the first past the end. The test note is on, so
    // a release on an existing column would have sent "all off".
    for (auto [voice, column] :
         {std::pair{0, 1}, std::pair{5, 1}, std::pair{1, 0}, std::pair{1, 35}}) {
        entry.mousePressed(voice, column, 300);
        entry.mouseReleased(voice, column);
    }
    EXPECT_TRUE(out.sent.empty());
}

TEST_F(NoteEntryTest, ReleaseAndDragOverSilenceOnlyWithTestNote) {
    entry.dragOver(1, 1);
    EXPECT_EQ(out.sent, (std::vector<std::string>{"all off"}));
    sw.testNote = false;
    entry.mouseReleased(1, 1);
    entry.dragOver(1, 1);
    // The count is still the one message from the first drag, so neither later call added
    // anything.
    EXPECT_EQ(out.sent.size(), 1u);
}

} // namespace
