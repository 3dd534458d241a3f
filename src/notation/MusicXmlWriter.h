#pragma once

#include "notation/ScoreNotation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvante {

// The notation as a MusicXML 3.1 file (score-partwise, uncompressed), as notation programs
// import it. Each part is named by its instrument (the line of instrumentNames for its General
// MIDI program, "Program n" when there is none) and plays that program on the voice's MIDI
// channel; the notes carry their pitches spelled in the key, the first part the metronome mark.
// The title is left out when empty.
QByteArray MusicXmlBytes(const ScoreNotation& notation, const QStringList& instrumentNames,
                         const QString& title = QString());

} // namespace orvante
