#pragma once

#include "score/PitchGrid.h"
#include "score/Score.h"

#include <QString>

namespace orvante {

// Notes in every voice and beat values that vary, so every line and box of the score is really
// written.
inline void FillBenchNotes(Score& score) {
    Score::UpdateBatch batch(score);
    const QString beats[] = {QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("0.5"),
                             QStringLiteral("12")};
    for (int c = 1; c <= score.NoteCount(); ++c) {
        for (int v = 1; v <= Score::kVoices; ++v) {
            if ((c + v) % 3 != 0) {
                score.setHeadTop(v, c, PitchGrid::HeadTopOf(1 + (c * v) % 18));
            }
        }
        score.setBeatText(1, c, beats[(c / 7) % 4]);
    }
}

} // namespace orvante
