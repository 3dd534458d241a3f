#pragma once

namespace orvante {

class Score;
class ScoreDocument;

// The four edits of one voice over the selection, first..last (inclusive, ascending; nothing when
// first > last). Columns that do not exist (below 1 or above the note count) are skipped. The
// document forms read first, last and X from Text3, Text4 and LineX, rounded halves to even.
//
// Moves and copies on the same staff go through two buffers made afresh for each call: every
// source column is read (and, for a move, cleared: head to rest, beat box to "4") before any
// destination is written, so an overlapping destination receives the old contents. Column c lands
// in X + (c - first); beat values travel as whole numbers (2.5 -> 2, 3.5 -> 4, text that is not a
// number -> 0). They write heads only: pitch entries follow at the next RebuildPitches.

void ClearSelection(ScoreDocument& document, int voice);
void MoveSelection(ScoreDocument& document, int voice);
void CopySelection(ScoreDocument& document, int voice);
// Copies heads, beat texts and pitch entries of the selection into the next voice (4 -> 1).
void CopySelectionToNextVoice(ScoreDocument& document, int voice);

void MoveSelection(Score& score, int voice, int first, int last, int x);
void CopySelection(Score& score, int voice, int first, int last, int x);
void CopySelectionToNextVoice(Score& score, int voice, int first, int last);

// The next voice: 1 -> 2 -> 3 -> 4 -> 1.
int nextVoice(int voice);

// The sixteen editing buttons: button n (1..16) belongs to voice (n + 3) div 4 and runs
// clear, move, copy to the next voice, copy for n mod 4 = 1, 2, 3, 0. Other numbers do nothing.
enum class EditingOperation { Clear, Move, CopyToNextVoice, Copy };
int editingButtonVoice(int button);
EditingOperation editingButtonOperation(int button);
void runEditingButton(ScoreDocument& document, int button);

} // namespace orvante
