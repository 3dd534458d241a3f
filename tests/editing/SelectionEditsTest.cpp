/*
 * Checks how a range of columns is moved, copied or cleared within one voice, or copied to the
 * next voice. A table of moves and copies is compared column by column with a snapshot taken
 * before the edit; the other tests follow beat texts, pitch entries and the numbered buttons.
 * Heads and pitches are looked at separately, because a move changes the heads and leaves the
 * pitches stale until RebuildPitches() runs.
 */
#include "editing/SelectionEdits.h"

#include "score/PitchGrid.h"
#include "score/Score.h"
#include "score/ScoreDocument.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace orvante;

namespace {

// Voice 2 has a note on row (c % 18) + 1 in every column c and column c has the beat value
// 100 + c, so every column's contents can be told apart after an edit.
struct Snapshot {
    std::map<int, int> top;
    std::map<int, QString> beat;
};

// Rows repeat after 18 columns, beats do not: columns 1 and 19 both have row 2, but beats 101 and
// 119. Column 17 gets row 18 and column 18 starts again at row 1.
void fill(Score& score) {
    for (int c = 1; c <= score.NoteCount(); ++c) {
        score.setHeadTop(2, c, PitchGrid::HeadTopOf((c % 18) + 1));
        score.setBeatText(2, c, QString::number(100 + c));
        score.setHeadTop(1, c, PitchGrid::HeadTopOf(3)); // another voice, never touched
    }
}

// Copies the values out, so the snapshot keeps the old contents while the score is edited. Keys
// are the 1-based column numbers.
Snapshot take(const Score& score, int voice) {
    Snapshot s;
    for (int c = 1; c <= score.NoteCount(); ++c) {
        s.top[c] = score.headTop(voice, c);
        s.beat[c] = score.beatText(c);
    }
    return s;
}

enum class Op { Move, Copy };

struct ShiftCase {
    const char* name;
    Op op;
    int first;
    int last;
    int x;
    // Destination column -> source column of the old score; 0 means rest with beat "4".
    // Columns not listed keep what they held.
    std::map<int, int> changed;
};

TEST(SelectionEdits, MovesAndCopiesOnTheSameStaff) {
    // The shift is x - first. Moving 5..10 to 7 shifts by 2: column 7 takes 5 and 12 takes 10,
    // while 5 and 6, left without new contents, become rests. Column 0 holds nothing, so copying
    // 0..4 to 10 leaves column 10 alone and begins with 1 in column 11. Whatever lands outside the
    // score is lost: moving 33..34 to 34 puts 33 into 34, drops 34, which would be column 35, and
    // leaves a rest in 33.
    const ShiftCase cases[] = {
        {"move 5..10 to 7",
         Op::Move,
         5,
         10,
         7,
         {{5, 0}, {6, 0}, {7, 5}, {8, 6}, {9, 7}, {10, 8}, {11, 9}, {12, 10}}},
        {"move 7..12 to 5",
         Op::Move,
         7,
         12,
         5,
         {{5, 7}, {6, 8}, {7, 9}, {8, 10}, {9, 11}, {10, 12}, {11, 0}, {12, 0}}},
        {"copy 1..4 to 10", Op::Copy, 1, 4, 10, {{10, 1}, {11, 2}, {12, 3}, {13, 4}}},
        {"copy 0..4 to 10", Op::Copy, 0, 4, 10, {{11, 1}, {12, 2}, {13, 3}, {14, 4}}},
        {"move 0..36 to 0", Op::Move, 0, 36, 0, {}},
        {"move 3..5 to 0 loses 3", Op::Move, 3, 5, 0, {{1, 4}, {2, 5}, {3, 0}, {4, 0}, {5, 0}}},
        {"copy 3..5 to 0 keeps 3", Op::Copy, 3, 5, 0, {{1, 4}, {2, 5}}},
        {"first after last", Op::Move, 9, 4, 1, {}},
        {"past the end is dropped", Op::Copy, 30, 34, 32, {{32, 30}, {33, 31}, {34, 32}}},
        {"move past the end", Op::Move, 33, 34, 34, {{33, 0}, {34, 33}}},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new score, so the cases do not depend on their order.
        Score score;
        fill(score);
        const Snapshot before = take(score, 2);
        if (c.op == Op::Move) {
            MoveSelection(score, 2, c.first, c.last, c.x);
        } else {
            CopySelection(score, 2, c.first, c.last, c.x);
        }
        for (int col = 1; col <= score.NoteCount(); ++col) {
            const auto it = c.changed.find(col);
            // A column the case does not list is its own source, so unwanted changes elsewhere are
            // caught as well.
            const int source = it == c.changed.end() ? col : it->second;
            if (source == 0) {
                EXPECT_EQ(score.headTop(2, col), PitchGrid::kRestTop) << "column " << col;
                EXPECT_EQ(score.beatText(col), QStringLiteral("4")) << "column " << col;
            } else {
                EXPECT_EQ(score.headTop(2, col), before.top.at(source)) << "column " << col;
                EXPECT_EQ(score.beatText(col), before.beat.at(source)) << "column " << col;
            }
            // fill() put voice 1 on row 3 in every column, and editing voice 2 must leave it
            // there.
            EXPECT_EQ(score.rowOf(1, col), 3);
        }
    }
}

TEST(SelectionEdits, BeatValuesTravelAsWholeNumbers) {
    // Halves go to the even number (2.5 to 2, 3.5 to 4, -1.5 to -2). A text is read as far as it
    // is a number, so " 7x" gives 7, and one without a number gives 0.
    const std::pair<const char*, const char*> cases[] = {
        {"2.5", "2"}, {"3.5", "4"}, {"", "0"}, {"abc", "0"}, {" 7x", "7"}, {"-1.5", "-2"},
    };
    for (auto [text, arrives] : cases) {
        SCOPED_TRACE(text);
        for (Op op : {Op::Move, Op::Copy}) {
            Score score;
            score.setBeatText(3, 2, QString::fromLatin1(text));
            if (op == Op::Move) {
                MoveSelection(score, 3, 2, 2, 20);
            } else {
                CopySelection(score, 3, 2, 2, 20);
            }
            EXPECT_EQ(score.beatText(20), QString::fromLatin1(arrives));
            // Only the arriving text is rounded: a copy leaves "2.5" as it was in column 2,
            // whereas a move puts the rest's "4" there.
            EXPECT_EQ(score.beatText(2),
                      op == Op::Move ? QStringLiteral("4") : QString::fromLatin1(text));
        }
    }
}

TEST(SelectionEdits, MovesWriteHeadsOnlyUntilTheNextRebuild) {
    Score score;
    score.setHeadTop(2, 5, PitchGrid::HeadTopOf(4));
    score.setPitch(2, 5, PitchGrid::PitchOf(4, 54));
    MoveSelection(score, 2, 5, 5, 9);
    EXPECT_TRUE(score.isRest(2, 5));
    EXPECT_EQ(score.rowOf(2, 9), 4);
    EXPECT_EQ(score.pitch(2, 5), PitchGrid::PitchOf(4, 54)); // still the old entries
    EXPECT_EQ(score.pitch(2, 9), 0);
    // The rebuild works from the heads, so it both clears the entry the note left behind in column
    // 5 and fills the one in column 9.
    score.RebuildPitches(2);
    EXPECT_EQ(score.pitch(2, 5), 0);
    EXPECT_EQ(score.pitch(2, 9), PitchGrid::PitchOf(4, 54));
}

TEST(SelectionEdits, CopyToNextVoiceCopiesHeadsBeatsAndPitchEntries) {
    Score score;
    score.setHeadTop(4, 3, PitchGrid::HeadTopOf(2));
    score.setPitch(4, 3, PitchGrid::PitchOf(2, 54));
    score.setBeatText(4, 3, QStringLiteral("2.5"));
    score.setHeadTop(1, 4, PitchGrid::HeadTopOf(9)); // overwritten by voice 4's rest
    // Voice 4 wraps round to voice 1. The range 0..36 reaches past both ends of the score.
    CopySelectionToNextVoice(score, 4, 0, 36);
    EXPECT_EQ(score.rowOf(1, 3), 2);
    EXPECT_TRUE(score.isRest(1, 4));
    EXPECT_EQ(score.pitch(1, 3), PitchGrid::PitchOf(2, 54)); // voice 4's pitch until a rebuild
    EXPECT_EQ(score.beatText(3), QStringLiteral("2.5"));     // beat texts are left as they are
    score.RebuildPitches(1);
    // The same row sounds differently in another voice: rebuilding voice 1 works with 66, where
    // the copied entry was made with 54.
    EXPECT_EQ(score.pitch(1, 3), PitchGrid::PitchOf(2, 66));
    EXPECT_EQ(nextVoice(1), 2);
    EXPECT_EQ(nextVoice(4), 1);
}

TEST(SelectionEdits, DocumentFormsReadTheBoxesAndButtonsPickVoiceAndOperation) {
    ScoreDocument doc;
    Score& score = doc.score();
    score.setHeadTop(3, 5, PitchGrid::HeadTopOf(6));
    score.setPitch(3, 5, PitchGrid::PitchOf(6, 66));
    score.setHeadTop(3, 6, PitchGrid::HeadTopOf(7));
    doc.Text3().setText(QStringLiteral("4.5")); // 4
    doc.Text4().setText(QStringLiteral("5.5")); // 6
    // The rounded boxes select columns 4..6, and X = 20 shifts them by 16, so the notes in 5 and 6
    // arrive in 21 and 22.
    doc.LineX().setText(QStringLiteral("20"));

    // The order of the button presses matters: the copy leaves column 5 filled for the copy to
    // voice 4, and the move that empties it comes after both.
    runEditingButton(doc, 12); // voice 3, copy
    EXPECT_EQ(score.rowOf(3, 21), 6);
    EXPECT_EQ(score.rowOf(3, 22), 7);
    EXPECT_EQ(score.rowOf(3, 5), 6);

    runEditingButton(doc, 11); // voice 3 to 4
    EXPECT_EQ(score.rowOf(4, 5), 6);
    EXPECT_EQ(score.pitch(4, 5), PitchGrid::PitchOf(6, 66));

    runEditingButton(doc, 10); // voice 3, move
    EXPECT_TRUE(score.isRest(3, 5));
    EXPECT_EQ(score.rowOf(3, 21), 6);

    runEditingButton(doc, 13); // voice 4, clear
    EXPECT_TRUE(score.isRest(4, 5));
    EXPECT_EQ(score.pitch(4, 5), 0);

    // Four buttons belong to each voice, in the order clear, move, copy to next voice, copy. For
    // button 7, (7 - 1) / 4 + 1 gives voice 2, and the remainder 2 picks the third operation.
    const std::tuple<int, int, EditingOperation> buttons[] = {
        {1, 1, EditingOperation::Clear},           {2, 1, EditingOperation::Move},
        {3, 1, EditingOperation::CopyToNextVoice}, {4, 1, EditingOperation::Copy},
        {7, 2, EditingOperation::CopyToNextVoice}, {16, 4, EditingOperation::Copy},
    };
    for (auto [button, voice, op] : buttons) {
        EXPECT_EQ(editingButtonVoice(button), voice) << button;
        EXPECT_EQ(editingButtonOperation(button), op) << button;
    }
    // Just outside the buttons 1..16; the calls merely have to return.
    runEditingButton(doc, 0);
    runEditingButton(doc, 17);
}

} // namespace
