#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace orvante::test {

// A type-0 Standard MIDI File read back byte by byte (independently of the program's own
// readers): (time in ticks, status, data...) per event, plus the header fields.
struct SmfEvent {
    qint64 tick;
    std::vector<int> bytes; // meta events have bytes {0xFF, kind, data...}
};
struct Smf {
    int type = -1;
    int tracks = -1;
    int division = -1;
    std::vector<SmfEvent> events;
};

Smf ReadSmf(const QByteArray& bytes);

// Every track of a Standard MIDI File of any type, as other programs write them: running status,
// and system exclusive messages (bytes {0xF0 or 0xF7, data...}). Nothing when it is not one.
struct SmfTracks {
    int type = -1;
    int division = -1;
    std::vector<std::vector<SmfEvent>> tracks;
};
SmfTracks ReadSmfTracks(const QByteArray& bytes);

} // namespace orvante::test
