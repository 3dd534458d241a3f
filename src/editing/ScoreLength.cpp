#include "editing/ScoreLength.h"

#include "score/Score.h"
#include "score/ScoreDocument.h"

#include <algorithm>

namespace orvante {

void AddColumns(ScoreDocument& document) {
    Score& score = document.score();
    document.NoteMax().setText(QString::number(score.NoteCount()));
    // X is rounded before use, so the count and the columns made always agree.
    const int count = std::max(document.xColumn(), 0);
    score.AddColumns(count);
    document.NoteMax().setText(QString::number(score.NoteCount()));
}

} // namespace orvante
