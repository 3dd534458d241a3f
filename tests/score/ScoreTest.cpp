/*
 * Tests the score model: four voices, with a note head and a pitch entry per column, over beat
 * texts that the voices share. Heads are the source and pitches are derived from them, so after
 * setHeadTop an entry stays as it was until RebuildPitches runs for that voice. Changes are
 * announced by signals carrying column ranges, which an UpdateBatch holds back and merges until it
 * ends. The tests cover the starting state, writes outside the score, clearing, growing, and a
 * long random run that compares entries with heads.
 */
#include "score/Score.h"

#include "score/PitchGrid.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace orvante;

namespace {

// Writes the head and the pitch that belongs to it at the voice's current base, so the column
// starts in step without a rebuild.
void placeNote(Score& score, int voice, int column, int row) {
    score.setHeadTop(voice, column, PitchGrid::HeadTopOf(row));
    score.setPitch(voice, column, PitchGrid::PitchOf(row, score.octaveBase(voice)));
}

TEST(Score, StartsWith34RestingColumnsOfBeatFour) {
    Score score;
    EXPECT_EQ(score.NoteCount(), 34);
    for (int v = 1; v <= 4; ++v) {
        for (int c = 0; c <= 34; ++c) {
            EXPECT_EQ(score.headTop(v, c), PitchGrid::kRestTop);
        }
        for (int c = 1; c <= 34; ++c) {
            EXPECT_EQ(score.pitch(v, c), 0);
        }
    }
    for (int c = 1; c <= 34; ++c) {
        EXPECT_EQ(score.beatText(c), QStringLiteral("4"));
        EXPECT_EQ(score.beatState(c), BeatState::NeverChanged);
    }
    EXPECT_EQ(score.octaveBase(1), 66);
    EXPECT_EQ(score.octaveBase(2), 54);
    EXPECT_EQ(score.octaveBase(3), 66);
    EXPECT_EQ(score.octaveBase(4), 54);
    // Outside the score nothing exists and writing there does nothing.
    EXPECT_EQ(score.beatText(0), QString());
    EXPECT_EQ(score.beatText(35), QString());
    score.setHeadTop(1, 35, 45);
    score.setPitch(1, 0, 60);
    // Column 3 exists, but 5 is past the last voice, and that alone is enough for the write to be
    // ignored.
    score.setBeatText(5, 3, QStringLiteral("8"));
    EXPECT_EQ(score.headTop(1, 35), PitchGrid::kRestTop);
    EXPECT_EQ(score.pitch(1, 0), 0);
    EXPECT_EQ(score.beatText(3), QStringLiteral("4"));
}

TEST(Score, BeatBoxesMirrorAndColourTheirState) {
    Score score;
    QSignalSpy beats(&score, &Score::beatsChanged);
    // The text is written through voice 3 but read back by column alone, since the voices' boxes
    // mirror one another.
    score.setBeatText(3, 5, QStringLiteral("8"));
    EXPECT_EQ(score.beatText(5), QStringLiteral("8"));
    EXPECT_EQ(score.beatState(5), BeatState::Changed);
    EXPECT_EQ(Score::beatBackColour(score.beatState(5)), 0x0000FFFFu);

    score.setBeatText(1, 12, QString());
    EXPECT_EQ(score.beatState(12), BeatState::Empty);
    EXPECT_EQ(Score::beatBackColour(BeatState::Empty), 0x000000FFu);
    // Spaces alone count as empty. The text still differs from "4", so this is the third change
    // announced.
    score.setBeatText(2, 13, QStringLiteral("  "));
    EXPECT_EQ(score.beatState(13), BeatState::Empty);
    EXPECT_EQ(beats.count(), 3);

    // Writing the text a box already holds changes nothing, not even a never-changed colour.
    score.setBeatText(4, 6, QStringLiteral("4"));
    EXPECT_EQ(score.beatState(6), BeatState::NeverChanged);
    EXPECT_EQ(beats.count(), 3);
    EXPECT_EQ(Score::beatBackColour(BeatState::NeverChanged), 0x0080FFFFu);
}

TEST(Score, ClearAllNotesRestsEverythingAndResetsBeats) {
    Score score;
    for (int v = 1; v <= 4; ++v) {
        // Voice v gets a note in every v-th column, so voice 1 is full and the others mix notes
        // with rests. The row runs through 1 to 18 and stays on the grid.
        for (int c = 1; c <= 34; c += v) {
            placeNote(score, v, c, (c % 18) + 1);
        }
    }
    score.setBeatText(1, 7, QStringLiteral("2"));
    score.setBeatText(1, 8, QString());
    QSignalSpy beats(&score, &Score::beatsChanged);
    QSignalSpy heads(&score, &Score::headsChanged);

    score.ClearAllNotes();
    EXPECT_EQ(score.NoteCount(), 34);
    for (int v = 1; v <= 4; ++v) {
        for (int c = 0; c <= 34; ++c) {
            EXPECT_TRUE(score.isRest(v, c));
            EXPECT_EQ(score.pitch(v, c), 0);
        }
    }
    for (int c = 1; c <= 34; ++c) {
        EXPECT_EQ(score.beatText(c), QStringLiteral("4"));
    }
    // Going back to "4" is itself a change, so column 7 does not return to NeverChanged. Column 9
    // held "4" all along and is left alone, which is also why the announced range is just 7 to 8.
    EXPECT_EQ(score.beatState(7), BeatState::Changed);
    EXPECT_EQ(score.beatState(9), BeatState::NeverChanged);
    // One range per kind: the beats that changed, the heads of each voice.
    ASSERT_EQ(beats.count(), 1);
    EXPECT_EQ(beats[0][0].toInt(), 7);
    EXPECT_EQ(beats[0][1].toInt(), 8);
    EXPECT_EQ(heads.count(), 4);
}

TEST(Score, ClearSelectionTouchesOneVoiceOnly) {
    Score score;
    for (int v = 1; v <= 4; ++v) {
        for (int c = 1; c <= 34; ++c) {
            placeNote(score, v, c, 5);
        }
    }
    score.setBeatText(1, 10, QStringLiteral("3"));
    // The range reaches past both ends of the score and has to be cut to the columns that exist.
    score.ClearSelection(3, 0, 36);
    for (int c = 1; c <= 34; ++c) {
        EXPECT_TRUE(score.isRest(3, c));
        EXPECT_EQ(score.pitch(3, c), 0);
        for (int v : {1, 2, 4}) {
            EXPECT_EQ(score.rowOf(v, c), 5);
            EXPECT_EQ(score.pitch(v, c), PitchGrid::PitchOf(5, score.octaveBase(v)));
        }
    }
    // Beats are shared between the voices, so clearing one voice must not touch them.
    EXPECT_EQ(score.beatText(10), QStringLiteral("3"));
}

TEST(Score, PitchEntriesStayStaleUntilARebuild) {
    Score score;
    placeNote(score, 2, 7, 3);
    score.setHeadTop(2, 7, PitchGrid::HeadTopOf(10)); // a move writes heads only
    score.setHeadTop(2, 8, PitchGrid::HeadTopOf(1));
    // The entry still belongs to row 3, 14 - 3 + 54 = 65, although the head now sits on row 10.
    // The rebuild brings it to 14 - 10 + 54 = 58.
    EXPECT_EQ(score.pitch(2, 7), PitchGrid::PitchOf(3, 54));
    EXPECT_EQ(score.pitch(2, 8), 0);
    score.RebuildPitches(2);
    EXPECT_EQ(score.pitch(2, 7), PitchGrid::PitchOf(10, 54));
    EXPECT_EQ(score.pitch(2, 8), PitchGrid::PitchOf(1, 54));

    // A head far below the staff (only a loaded file puts one there) has no upper bound on its row.
    score.setHeadTop(2, 9, PitchGrid::HeadTopOf(40));
    score.RebuildPitches(2);
    EXPECT_EQ(score.pitch(2, 9), 14 - 40 + 54);
    // A row whose pitch does not fit the 16-bit entry leaves the entry alone.
    score.setHeadTop(2, 9, PitchGrid::HeadTopOf(1'000'000));
    score.RebuildPitches(2);
    // The new row would give 14 - 1000000 + 54 = -999932, below the 16-bit minimum of -32768, so
    // the earlier 28 remains.
    EXPECT_EQ(score.pitch(2, 9), 14 - 40 + 54);
}

// RebuildPitches only recomputes columns written since the last rebuild; the result must always
// equal a full rebuild from the heads.
TEST(Score, RebuildAlwaysMatchesAFullDerivationFromTheHeads) {
    Score score;
    // The fixed seed repeats the same steps on each run of a build, so a failing step number can
    // be reproduced. Another standard library may draw different values from the distribution.
    std::mt19937 random(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int step = 0; step < 4000; ++step) {
        const int voice = pick(1, 4);
        // The range includes column 0 and one column past the end, so writes outside the score are
        // mixed in with valid ones.
        const int column = pick(0, score.NoteCount() + 1);
        switch (pick(0, 7)) {
        case 0:
            // Rows -3 to 0 are rests, and 19 and 20 lie below the grid but still get a pitch.
            score.setHeadTop(voice, column, PitchGrid::HeadTopOf(pick(-3, 20)));
            break;
        case 1:
            // This value need not match the head, so the next rebuild has to overwrite it even
            // though the head did not move.
            score.setPitch(voice, column, pick(0, 120));
            break;
        case 2:
            // A new base shifts every note of the voice, including columns that have not been
            // written since the last rebuild.
            score.setOctaveBase(voice,
                                PitchGrid::kOctaveBases[static_cast<std::size_t>(pick(0, 5))]);
            break;
        case 3:
            score.ClearSelection(voice, column, column + pick(0, 5));
            break;
        case 4:
            score.AddColumns(pick(0, 3));
            break;
        case 5:
            // Clearing happens in about one of 21 such picks, which leaves long stretches for
            // notes, bases and columns to build up.
            if (pick(0, 20) == 0) {
                score.ClearAllNotes();
            }
            break;
        // Picks 6 and 7 land here, so about a quarter of the steps rebuild. Just the rebuilt voice
        // is compared, as entries of the others may be stale.
        default:
            score.RebuildPitches(voice);
            for (int c = 1; c <= score.NoteCount(); ++c) {
                const int row = score.rowOf(voice, c);
                const int expected = PitchGrid::isRestRow(row)
                                         ? 0
                                         : PitchGrid::PitchOf(row, score.octaveBase(voice));
                ASSERT_EQ(score.pitch(voice, c), expected) << "step " << step << " column " << c;
            }
            break;
        }
    }
}

TEST(Score, AddColumnsAppendsRestsWithColumnOnesBeatAndKeepsEntries) {
    Score score;
    // Notes in the last and the first column show that growing keeps entries at both ends.
    placeNote(score, 1, 34, 2);
    placeNote(score, 4, 1, 18);
    // The value differs from the default "4", so the new columns can only have got it from column
    // 1.
    score.setBeatText(1, 1, QStringLiteral("2.5"));
    QSignalSpy count(&score, &Score::noteCountChanged);

    score.AddColumns(10);
    EXPECT_EQ(score.NoteCount(), 44);
    ASSERT_EQ(count.count(), 1);
    EXPECT_EQ(count[0][0].toInt(), 34);
    EXPECT_EQ(count[0][1].toInt(), 44);
    EXPECT_EQ(score.pitch(1, 34), PitchGrid::PitchOf(2, 66));
    EXPECT_EQ(score.pitch(4, 1), PitchGrid::PitchOf(18, 54));
    for (int c = 35; c <= 44; ++c) {
        EXPECT_EQ(score.beatText(c), QStringLiteral("2.5"));
        // A copied beat counts as a starting value, not as a change.
        EXPECT_EQ(score.beatState(c), BeatState::NeverChanged);
        for (int v = 1; v <= 4; ++v) {
            EXPECT_TRUE(score.isRest(v, c));
            EXPECT_EQ(score.pitch(v, c), 0);
        }
    }
    // Zero and negative amounts add nothing and send no signal.
    score.AddColumns(0);
    score.AddColumns(-5);
    EXPECT_EQ(score.NoteCount(), 44);
    EXPECT_EQ(count.count(), 1);
}

TEST(Score, BatchesGatherChangesIntoOneRangePerKind) {
    Score score;
    QSignalSpy heads(&score, &Score::headsChanged);
    {
        // The changes are announced when the batch is destroyed at the closing brace, so this
        // inner scope must end before the signal is counted.
        Score::UpdateBatch batch(score);
        score.setHeadTop(2, 9, 45);
        score.setHeadTop(2, 3, 105);
        score.setHeadTop(2, 20, 165);
        EXPECT_EQ(heads.count(), 0);
    }
    ASSERT_EQ(heads.count(), 1);
    EXPECT_EQ(heads[0][0].toInt(), 2);
    // The range runs from the lowest to the highest column written, whatever the order of the
    // writes. It also spans columns that did not change, such as 4 to 8.
    EXPECT_EQ(heads[0][1].toInt(), 3);
    EXPECT_EQ(heads[0][2].toInt(), 20);
    // With no batch open, a single write is announced at once, as a range whose two ends are the
    // same column.
    score.setHeadTop(1, 4, 45);
    ASSERT_EQ(heads.count(), 2);
    EXPECT_EQ(heads[1][1].toInt(), 4);
    EXPECT_EQ(heads[1][2].toInt(), 4);
}

} // namespace
