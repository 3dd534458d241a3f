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
    std::vector<TimedMidiEvent> events; // in time order; none after lengthFrames
    // The end of the file: its latest End of Track (or the last event of a track cut short).
    // Events may fall on it, as the last note-offs of many files do.
    qint64 lengthFrames = 0;
    quint16 channelsUsed = 0; // bit c set when channel c carries a message
};

struct MidiFileResult {
    MciResult result = MciError::Ok;
    MidiSequence sequence;
};

// Reads format 0 or 1 (format 2 tracks are laid end to end). Only a file without a usable header
// ("MThd" with format, track count and division) gives BadFile. Past the header the reader keeps
// what it can, as players do with damaged files: a track cut short or broken by a bad event plays
// up to its break, a track whose stated length is wrong is read to its End of Track, chunks of
// other kinds are skipped, tracks the header promises but the file lacks are left out, and
// bytes after the last track are ignored. A tempo of 0 is ignored.
MidiFileResult ParseMidiFile(const QByteArray& bytes);
MidiFileResult ReadMidiFile(const QString& fileName);

} // namespace orvante
