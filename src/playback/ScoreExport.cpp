#include "playback/ScoreExport.h"

#include "files/ProgramFolder.h"
#include "midi/InstrumentList.h"
#include "midi/MidiOut.h"
#include "notation/MusicXmlWriter.h"
#include "notation/ScoreNotation.h"
#include "playback/ColumnTiming.h"
#include "playback/StandardMidiFile.h"
#include "score/NumberRules.h"
#include "score/Score.h"
#include "score/ScoreDocument.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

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

// What the played document sounded, by the player's rules: the columns after the selection's
// first up to the one the player stopped at (that column sounds nothing: it is past the end, its
// notes are silenced as they start, or its length is 0 ms), each as long as the interval its
// tick set and with the note each enabled voice started.
SoundedScore soundedScoreOf(const ScoreDocument& played, int first, int stoppedAt) {
    SoundedScore sounded;
    const Score& score = played.score();
    sounded.tempoMs = played.Text6().number();
    for (int v = 1; v <= Score::kVoices; ++v) {
        const auto i = static_cast<std::size_t>(v - 1);
        // With voice 1 off nothing plays.
        sounded.voices[i] = played.voiceOn(1) && played.voiceOn(v);
        sounded.programs[i] = MidiOut::WrappedProgram(roundToInt(played.Inst(v).number()));
    }
    if (!sounded.voices[0]) {
        return sounded;
    }
    // The Play command waits one base tempo before the first column: about one beat unit, which
    // a column whose beat the player cannot read keeps.
    double beats = 1.0;
    for (int c = first + 1; c < stoppedAt && score.hasColumn(c); ++c) {
        const QString& beat = score.beatText(c);
        if (columnInterval(sounded.tempoMs, beat)) {
            beats = std::max(0.0, *convertBeatText(beat));
        }
        SoundedColumn column;
        column.column = c;
        column.beats = beats;
        for (int v = 1; v <= Score::kVoices; ++v) {
            double p = score.pitch(v, c);
            if (v == 1) {
                p += played.OctUp1().number();
            }
            const int note = roundToInt(p);
            // A rest, or a note above the MIDI range, which is never sent.
            column.notes[static_cast<std::size_t>(v - 1)] =
                p >= 1 && note <= MidiOut::MaxDataByte ? note : 0;
        }
        sounded.columns.push_back(column);
    }
    return sounded;
}

} // namespace

ScorePerformance PerformScore(ScoreDocument& document) {
    for (int v = 1; v <= Score::kVoices; ++v) {
        document.score().RebuildPitches(v);
    }
    ScoreDocument copy;
    copyForPlaying(document, copy);

    ScorePerformance performance;
    const int first = copy.selectionFirst();
    performance.played = PlayOffline(copy);
    performance.sounded = soundedScoreOf(copy, first, performance.played.columnsPlayed);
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

WriteOutcome WriteMidiExport(const PlayedMessages& messages, const QString& fileName,
                             MidiFileForm form) {
    return writeFileAtomically(fileName, StandardMidiFileBytes(form == MidiFileForm::Paired
                                                                   ? PairedNoteMessages(messages)
                                                                   : messages));
}

QStringList ExportInstrumentNames() {
    const QString programDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    QStringList names;
    if (!programDir.isEmpty()) {
        names = LoadInstrumentNames(programFolderFor(programDir));
    }
    return names.isEmpty() ? LoadInstrumentNames(QDir::currentPath()) : names;
}

WriteOutcome WriteMusicXmlExport(const ScorePerformance& performance, const QString& fileName,
                                 const QStringList& instrumentNames, const QString& title) {
    if (!performance.sounded.anyVoice()) {
        return {false, QStringLiteral("nothing plays, since voice 1 is off")};
    }
    return writeFileAtomically(
        fileName, MusicXmlBytes(NotateScore(performance.sounded), instrumentNames, title));
}

} // namespace orvante
