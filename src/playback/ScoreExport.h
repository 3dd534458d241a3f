#pragma once

#include "files/AtomicFileWriter.h"
#include "playback/OfflinePlayback.h"

#include <QString>
#include <QStringList>

namespace orvante {

class ScoreDocument;

// Turning the score into files: the messages the Play command would send, then a Standard MIDI
// File of them or (with RenderToWaveFile) their sound. The command line and the File menu's
// "Export MIDI File…" and "Render to WAV…" both go through here.

struct ScorePerformance {
    OfflinePlaybackResult played;
    // What the user should know about the result: the playback stopped at a column of 0 ms, or
    // voice 1 is off so nothing plays.
    QStringList remarks;
};

// Plays a copy of the document as Play would play the document itself: the same boxes, notes,
// beats, voices and selection. The document only has its pitch entries brought up to date from
// its note heads (as Play does first); its boxes, X and the player's state stay as they are.
ScorePerformance PerformScore(ScoreDocument& document);

// Writes the messages as a Standard MIDI File: complete or not at all (a file already there stays
// as it was on failure).
WriteOutcome WriteMidiExport(const PlayedMessages& messages, const QString& fileName);

} // namespace orvante
