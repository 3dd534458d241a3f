#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace orvante::test {

// A Standard MIDI file written event by event (ticks are absolute within each track).
class MidiFileBuilder {
public:
    explicit MidiFileBuilder(int division = 480) : m_division(division) {}
    int addTrack();
    void tempo(int track, qint64 tick, quint32 microsecondsPerQuarter);
    void message(int track, qint64 tick, quint8 status, quint8 data1, quint8 data2 = 0);
    QByteArray bytes(int format = 1) const;
    bool write(const QString& fileName, int format = 1) const;

private:
    struct Event {
        qint64 tick;
        QByteArray data;
    };
    int m_division;
    std::vector<std::vector<Event>> m_tracks;
};

} // namespace orvante::test
