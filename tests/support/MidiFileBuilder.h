#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace orvante::test {

// A Standard MIDI file written event by event (ticks are absolute within each track).
class MidiFileBuilder {
public:
    explicit MidiFileBuilder(int division = 480) : m_division(division) {}
    int addTrack();
    void tempo(int track, qint64 tick, quint32 microsecondsPerQuarter);
    void message(int track, qint64 tick, quint8 status, quint8 data1, quint8 data2 = 0);
    // A meta event of the type with its data (a track name, a marker, a time signature...).
    void meta(int track, qint64 tick, quint8 type, const QByteArray& data);
    // A system-exclusive message: F0 and the bytes after it (ending in F7), or with status F7
    // an escape carrying any bytes.
    void sysex(int track, qint64 tick, const QByteArray& afterStatus, quint8 status = 0xF0);
    // The track's End of Track at this tick; without it, it follows the last event at once.
    void endAt(int track, qint64 tick);
    // From here on bytes() leaves out a channel message's status byte when it repeats the one
    // before (running status; a meta or system-exclusive event in between cancels it).
    void setRunningStatus(bool on) { m_runningStatus = on; }
    // A chunk of another kind than "MTrk", placed before track `beforeTrack` (after the last
    // track when that is the number of tracks).
    void addForeignChunk(int beforeTrack, const QByteArray& id, const QByteArray& body);
    QByteArray bytes(int format = 1) const;
    bool write(const QString& fileName, int format = 1) const;

private:
    struct Event {
        qint64 tick;
        QByteArray data;
    };
    struct Chunk {
        int beforeTrack;
        QByteArray id;
        QByteArray body;
    };
    QByteArray trackChunk(std::size_t track) const;

    int m_division;
    std::vector<std::vector<Event>> m_tracks;
    std::vector<std::optional<qint64>> m_ends;
    std::vector<Chunk> m_foreign;
    bool m_runningStatus = false;
};

} // namespace orvante::test
