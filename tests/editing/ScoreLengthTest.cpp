/*
 * Checks that AddColumns() lengthens a score by the number in the X box and shows the new length
 * in NoteMax. The calls in the first test build on one another, so each expected length includes
 * the columns added before it. The second test shows that X = 0 adds nothing, yet still brings the
 * pitches up to date with the heads.
 */
#include "editing/ScoreLength.h"

#include "editing/SelectionEdits.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"

#include <gtest/gtest.h>

using namespace orvante;

TEST(ScoreLength, AddColumnsLengthensByX) {
    ScoreDocument doc;
    Score& score = doc.score();
    score.setBeatText(1, 1, QStringLiteral("3"));
    doc.LineX().setText(QStringLiteral("10"));
    AddColumns(doc);
    EXPECT_EQ(score.NoteCount(), 44);
    EXPECT_EQ(doc.NoteMax().text(), QStringLiteral("44"));
    for (int c = 35; c <= 44; ++c) {
        EXPECT_EQ(score.beatText(c), QStringLiteral("3"));
        for (int v = 1; v <= 4; ++v) {
            EXPECT_TRUE(score.isRest(v, c));
            EXPECT_EQ(score.pitch(v, c), 0);
        }
    }
    // 999 is the most one call adds: the X check turns more into "0".
    doc.LineX().setText(QStringLiteral("1000"));
    AddColumns(doc);
    EXPECT_EQ(score.NoteCount(), 44);
    doc.LineX().setText(QStringLiteral("999"));
    AddColumns(doc);
    EXPECT_EQ(score.NoteCount(), 1043);
    EXPECT_EQ(doc.NoteMax().text(), QStringLiteral("1043"));
    // A fractional X is rounded, halves to even.
    doc.LineX().setText(QStringLiteral("2.5"));
    // 2.5 becomes 2, so 1043 grows to 1045; rounding halves up would give 1046.
    AddColumns(doc);
    EXPECT_EQ(score.NoteCount(), 1045);
}

TEST(ScoreLength, AddColumnsWithXZeroAddsNothingButRebuildsPitches) {
    ScoreDocument doc;
    Score& score = doc.score();
    score.setHeadTop(2, 4, PitchGrid::HeadTopOf(8));
    // The move writes the head into column 6 but no pitch, leaving AddColumns something to
    // rebuild.
    MoveSelection(score, 2, 4, 4, 6);
    EXPECT_EQ(score.pitch(2, 6), 0);
    AddColumns(doc);
    EXPECT_EQ(score.NoteCount(), 34);
    EXPECT_EQ(doc.NoteMax().text(), QStringLiteral("34"));
    EXPECT_EQ(score.pitch(2, 6), PitchGrid::PitchOf(8, 54));
}
