/*
 * Moves, copies and clears a range of columns in one voice, and maps the sixteen editing buttons
 * to these edits. runEditingButton turns a number into a voice and an operation, the document
 * forms read the selection and X, and the score forms do the work. Move and copy share
 * shiftSelection, which differs between them only in whether the source is cleared.
 */
#include "editing/SelectionEdits.h"

#include "score/NumberRules.h"
#include "score/PitchGrid.h"
#include "score/Score.h"
#include "score/ScoreDocument.h"

#include <algorithm>
#include <vector>

namespace orvante {

namespace {

// Move or copy on the same staff. The buffers cover the columns that exist inside the
// selection; the rest of entries 1..last would only ever hold 0 and is never read.
void shiftSelection(Score& score, int voice, int first, int last, int x, bool clearSource) {
    if (!Score::hasVoice(voice) || first > last) {
        return;
    }
    const int lo = std::max(first, 1);
    const int hi = std::min(last, score.NoteCount());
    // Can be negative before the clamp: a selection of 8..12 in a score of 5 columns gives 5 - 8 +
    // 1 = -2, so the buffers are empty and both loops are skipped.
    const int stored = std::max(hi - lo + 1, 0);
    std::vector<int> heads(static_cast<std::size_t>(stored), 0);
    std::vector<double> beats(static_cast<std::size_t>(stored), 0.0);

    // Lives until the function returns, so it spans both the clearing and the writing.
    Score::UpdateBatch batch(score);
    for (int c = lo; c <= hi; ++c) {
        const auto i = static_cast<std::size_t>(c - lo);
        heads[i] = score.headTop(voice, c);
        beats[i] = roundHalfEven(readNumber(score.beatText(c)));
        // Clearing comes after the column's head and beat are in the buffers; earlier, the move
        // would carry rests.
        if (clearSource) {
            score.setHeadTop(voice, c, PitchGrid::kRestTop);
            score.setBeatText(voice, c, Score::defaultBeatText());
        }
    }
    // Column c lands in x + (c - first); destinations that do not exist are dropped.
    const long long offset = static_cast<long long>(x) - first;
    // The offset counts from first, not lo, so columns keep their place in the selection: with
    // first = -1 and x = 10, column 1 lands in 12. The wider type keeps the sum from overflowing.
    for (int c = lo; c <= hi; ++c) {
        const long long d = c + offset;
        if (d < 1 || d > score.NoteCount()) {
            continue;
        }
        const auto i = static_cast<std::size_t>(c - lo);
        const int column = static_cast<int>(d);
        score.setHeadTop(voice, column, heads[i]);
        score.setBeatText(voice, column, numberText(beats[i]));
    }
}

} // namespace

int nextVoice(int voice) {
    return voice >= Score::kVoices ? 1 : voice + 1;
}

void MoveSelection(Score& score, int voice, int first, int last, int x) {
    shiftSelection(score, voice, first, last, x, true);
}

void CopySelection(Score& score, int voice, int first, int last, int x) {
    shiftSelection(score, voice, first, last, x, false);
}

void CopySelectionToNextVoice(Score& score, int voice, int first, int last) {
    if (!Score::hasVoice(voice)) {
        return;
    }
    // The target is another voice and each column keeps its number, so nothing is overwritten
    // before it is read and no buffers are needed. Beat texts are copied unrounded here.
    const int target = nextVoice(voice);
    const int lo = std::max(first, 1);
    const int hi = std::min(last, score.NoteCount());
    Score::UpdateBatch batch(score);
    for (int c = lo; c <= hi; ++c) {
        score.setHeadTop(target, c, score.headTop(voice, c));
        score.setBeatText(target, c, score.beatText(c));
        score.setPitch(target, c, score.pitch(voice, c));
    }
}

void ClearSelection(ScoreDocument& document, int voice) {
    // Only the lower end is clamped here; the last column is passed on as it was read.
    document.score().ClearSelection(voice, std::max(document.selectionFirst(), 1),
                                    document.selectionLast());
}

void MoveSelection(ScoreDocument& document, int voice) {
    MoveSelection(document.score(), voice, document.selectionFirst(), document.selectionLast(),
                  document.xColumn());
}

void CopySelection(ScoreDocument& document, int voice) {
    CopySelection(document.score(), voice, document.selectionFirst(), document.selectionLast(),
                  document.xColumn());
}

void CopySelectionToNextVoice(ScoreDocument& document, int voice) {
    CopySelectionToNextVoice(document.score(), voice, document.selectionFirst(),
                             document.selectionLast());
}

int editingButtonVoice(int button) {
    // Integer division groups the buttons in fours: 1 to 4 give voice 1, 5 gives 8 / 4 = 2, and 16
    // gives 19 / 4 = 4.
    return (button + 3) / 4;
}

EditingOperation editingButtonOperation(int button) {
    // Button 6 gives 5 % 4 = 1, a move; button 8 gives 3 and falls to the default, a copy.
    switch ((button - 1) % 4) {
    case 0:
        return EditingOperation::Clear;
    case 1:
        return EditingOperation::Move;
    case 2:
        return EditingOperation::CopyToNextVoice;
    default:
        return EditingOperation::Copy;
    }
}

void runEditingButton(ScoreDocument& document, int button) {
    // Without this check, 0 would become a copy in voice 0, and 17 a clear in voice 5.
    if (button < 1 || button > 16) {
        return;
    }
    const int voice = editingButtonVoice(button);
    switch (editingButtonOperation(button)) {
    case EditingOperation::Clear:
        ClearSelection(document, voice);
        break;
    case EditingOperation::Move:
        MoveSelection(document, voice);
        break;
    case EditingOperation::CopyToNextVoice:
        CopySelectionToNextVoice(document, voice);
        break;
    case EditingOperation::Copy:
        CopySelection(document, voice);
        break;
    }
}

} // namespace orvante
