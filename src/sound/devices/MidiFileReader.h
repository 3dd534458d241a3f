#pragma once

#include "media/MediaControl.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace orvante {

struct TimedMidiEvent {
    qint64 frame = 0; // engine frames from the start of the file
    quint32 packed = 0;
};

// A Standard MIDI file reduced to its channel messages on the engine's time line.
struct MidiSequence {
    std::vector<TimedMidiEvent> events; // in time order
    qint64 lengthFrames = 0;
    quint16 channelsUsed = 0; // bit c set when channel c carries a message
};

struct MidiFileResult {
    MciResult result = MciError::Ok;
    MidiSequence sequence;
};

// Reads format 0 or 1 (format 2 tracks are laid end to end). Any damage (a chunk or event
// running past the end, a missing header, a bad tempo) gives BadFile.
MidiFileResult ParseMidiFile(const QByteArray& bytes);
MidiFileResult ReadMidiFile(const QString& fileName);

} // namespace orvante
