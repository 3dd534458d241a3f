#include "playback/PlayerScore.h"

#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"

#include <functional>
#include <gtest/gtest.h>

namespace orvante {
namespace {

// What the player's copy says of every column (and one past the end) is what the document says,
// checked field by field.
void ExpectSameAsTheDocument(const PlayerScore& copy, const ScoreDocument& document) {
    const Score& score = document.score();
    for (int c = 0; c <= score.NoteCount() + 1; ++c) {
        SCOPED_TRACE(c);
        const PlayerScore::Column column = copy.column(c);
        ASSERT_EQ(column.exists, score.hasColumn(c));
        EXPECT_EQ(column.beatText, column.exists ? score.beatText(c) : QString());
        for (int v = 1; v <= Score::kVoices; ++v) {
            EXPECT_EQ(column.pitch[static_cast<std::size_t>(v - 1)], score.pitch(v, c)) << v;
            EXPECT_EQ(column.voiceOn[static_cast<std::size_t>(v - 1)], document.voiceOn(v)) << v;
        }
        EXPECT_EQ(column.baseTempo, document.Text6().number());
        EXPECT_EQ(column.octaveUp1, document.OctUp1().number());
        EXPECT_EQ(column.selectionLast, document.Text4().number());
    }
}

// The player reads the score from its own copy (its thread must not touch the document): after
// every kind of edit the copy says what the document says, whether it was made at once, in a
// batch, by a box's handler or by growing the score.
TEST(PlayerScoreTest, FollowsEveryEditOfTheDocument) {
    ScoreDocument document;
    document.score().setHeadTop(1, 3, PitchGrid::HeadTopOf(6));
    document.score().RebuildPitches(1);
    PlayerScore copy(document);
    ExpectSameAsTheDocument(copy, document);

    struct Edit {
        const char* what;
        std::function<void(ScoreDocument&)> apply;
    };
    const Edit edits[] = {
        {"notes and pitches",
         [](ScoreDocument& d) {
             for (int c = 1; c <= 20; ++c)
                 d.score().setHeadTop(1 + c % 4, c, PitchGrid::HeadTopOf(2 + c % 9));
             for (int v = 1; v <= 4; ++v)
                 d.score().RebuildPitches(v);
         }},
        {"beats", [](ScoreDocument& d) { d.score().setBeatText(2, 7, QStringLiteral("0.5")); }},
        {"empty beat", [](ScoreDocument& d) { d.score().setBeatText(1, 9, QString()); }},
        {"octave box", [](ScoreDocument& d) { d.OctSet(2).setText(QStringLiteral("5")); }},
        {"beat reset box", [](ScoreDocument& d) { d.Text7().setText(QStringLiteral("2")); }},
        {"tempo, last column, transposition",
         [](ScoreDocument& d) {
             d.Text6().setText(QStringLiteral("90"));
             d.Text4().setText(QStringLiteral("12"));
             d.OctUp1().setText(QStringLiteral("12"));
         }},
        {"voices",
         [](ScoreDocument& d) {
             d.setVoiceOn(1, false);
             d.setVoiceOn(3, true);
         }},
        {"more columns",
         [](ScoreDocument& d) {
             d.score().AddColumns(40);
             d.score().setHeadTop(2, 70, PitchGrid::HeadTopOf(4));
             d.score().RebuildPitches(2);
         }},
        {"a batch",
         [](ScoreDocument& d) {
             Score::UpdateBatch batch(d.score());
             d.score().setBeatText(1, 60, QStringLiteral("3"));
             d.score().setHeadTop(4, 61, PitchGrid::HeadTopOf(7));
             d.score().RebuildPitches(4);
         }},
        {"a selection cleared", [](ScoreDocument& d) { d.score().ClearSelection(1, 2, 8); }},
        {"everything cleared", [](ScoreDocument& d) { d.score().ClearAllNotes(); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.apply(document);
        ExpectSameAsTheDocument(copy, document);
    }
}

} // namespace
} // namespace orvante
