#pragma once

namespace orvante {

class ScoreDocument;

// Lengthens the score by X columns (LineX, rounded halves to even; the X check keeps it within
// 0..999): NoteMax shows the count before and after, the new columns rest in every voice and show
// column 1's beat text, and the pitch entries of all four voices are rebuilt (also when X is 0).
void AddColumns(ScoreDocument& document);

} // namespace orvante
