#pragma once

#include "files/AtomicFileWriter.h"
#include "notation/SoundedScore.h"
#include "playback/OfflinePlayback.h"

#include <QString>
#include <QStringList>

namespace orvante {

class ScoreDocument;

// Turning the score into files: the messages the Play command would send, then a Standard MIDI
// File of them, their sound (RenderToSoundFile) or the score as notation (MusicXML). The command
// line and the File menu's exports all go through here.

struct ScorePerformance {
    OfflinePlaybackResult played;
    // The columns that sounded, with their lengths and notes, for the notation.
    SoundedScore sounded;
    // What the user should know about the result: the playback stopped at a column of 0 ms, or
    // voice 1 is off so nothing plays.
    QStringList remarks;
};

// Plays a copy of the document as Play would play the document itself: the same boxes, notes,
// beats, voices and selection. The document only has its pitch entries brought up to date from
// its note heads (as Play does first); its boxes, X and the player's state stay as they are.
ScorePerformance PerformScore(ScoreDocument& document);

// How a MIDI file holds the messages: each note paired with its one note-off (PairedNoteMessages;
// what other programs expect), or exactly as the player sent them.
enum class MidiFileForm { Paired, AsPlayed };

// Writes the messages as a Standard MIDI File: complete or not at all (a file already there stays
// as it was on failure).
WriteOutcome WriteMidiExport(const PlayedMessages& messages, const QString& fileName,
                             MidiFileForm form = MidiFileForm::Paired);

// The instrument names for the parts: the program's own list, found beside the running program
// (or in its installed data folder), else in the current folder; empty when there is none.
QStringList ExportInstrumentNames();

// Writes what sounded as a MusicXML file (NotateScore, MusicXmlBytes), complete or not at all.
// Parts are named from the instrument list; the title is the score's name, left out when empty.
// Fails without writing when no voice plays.
WriteOutcome WriteMusicXmlExport(const ScorePerformance& performance, const QString& fileName,
                                 const QStringList& instrumentNames, const QString& title);

} // namespace orvante
