#include "playback/ScoreExport.h"

#include "playback/StandardMidiFile.h"
#include "score/Score.h"
#include "score/ScoreDocument.h"

namespace orvante {

namespace {

// Gives `to` (a fresh document) everything of `from` that playing reads.
void copyForPlaying(const ScoreDocument& from, ScoreDocument& to) {
    const Score& source = from.score();
    Score& score = to.score();
    Score::UpdateBatch batch(score);
    score.AddColumns(source.NoteCount() - score.NoteCount());
    for (int v = 1; v <= Score::kVoices; ++v) {
        to.OctSet(v).setText(from.OctSet(v).text());
        to.Oct(v).setText(from.Oct(v).text());
        score.setOctaveBase(v, source.octaveBase(v));
        to.Inst(v).setText(from.Inst(v).text());
        to.setVoiceOn(v, from.voiceOn(v));
        for (int c = 0; c <= source.NoteCount(); ++c) {
            score.setHeadTop(v, c, source.headTop(v, c));
        }
        // The heads give the same pitches; then the entries are taken as they are, so the copy
        // plays exactly what the document holds and has nothing left to rebuild.
        score.RebuildPitches(v);
        for (int c = 1; c <= source.NoteCount(); ++c) {
            score.setPitch(v, c, source.pitch(v, c));
        }
    }
    for (int c = 1; c <= source.NoteCount(); ++c) {
        score.setBeatText(1, c, source.beatText(c));
    }
    to.Text6().setText(from.Text6().text());
    to.Text3().setText(from.Text3().text());
    to.Text4().setText(from.Text4().text());
}

} // namespace

ScorePerformance PerformScore(ScoreDocument& document) {
    for (int v = 1; v <= Score::kVoices; ++v) {
        document.score().RebuildPitches(v);
    }
    ScoreDocument copy;
    copyForPlaying(document, copy);

    ScorePerformance performance;
    performance.played = PlayOffline(copy);
    if (performance.played.halted) {
        performance.remarks.append(
            QStringLiteral("The playback halts at column %1 (a column of 0 ms); it is stopped "
                           "there.")
                .arg(performance.played.columnsPlayed));
    }
    if (!copy.voiceOn(1)) {
        performance.remarks.append(
            QStringLiteral("Voice 1 is off, so nothing plays (as with Play)."));
    }
    return performance;
}

WriteOutcome WriteMidiExport(const PlayedMessages& messages, const QString& fileName) {
    return writeFileAtomically(fileName, StandardMidiFileBytes(messages));
}

} // namespace orvante
