#include "support/MidiFileBuilder.h"

#include <QFile>
#include <algorithm>

namespace orvante::test {

namespace {
void putVariable(QByteArray& out, quint32 value) {
    QByteArray bytes;
    bytes.prepend(static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0)
        bytes.prepend(static_cast<char>((value & 0x7F) | 0x80));
    out.append(bytes);
}
void putBig(QByteArray& out, quint32 value, int size) {
    for (int i = size - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}
} // namespace

int MidiFileBuilder::addTrack() {
    m_tracks.emplace_back();
    return static_cast<int>(m_tracks.size()) - 1;
}

void MidiFileBuilder::tempo(int track, qint64 tick, quint32 microsecondsPerQuarter) {
    QByteArray data("\xFF\x51\x03", 3);
    putBig(data, microsecondsPerQuarter, 3);
    m_tracks[static_cast<std::size_t>(track)].push_back({tick, data});
}

void MidiFileBuilder::message(int track, qint64 tick, quint8 status, quint8 data1, quint8 data2) {
    QByteArray data;
    data.append(static_cast<char>(status));
    data.append(static_cast<char>(data1));
    if ((status & 0xF0) != 0xC0 && (status & 0xF0) != 0xD0)
        data.append(static_cast<char>(data2));
    m_tracks[static_cast<std::size_t>(track)].push_back({tick, data});
}

QByteArray MidiFileBuilder::bytes(int format) const {
    QByteArray out("MThd");
    putBig(out, 6, 4);
    putBig(out, static_cast<quint32>(format), 2);
    putBig(out, static_cast<quint32>(m_tracks.size()), 2);
    putBig(out, static_cast<quint32>(m_division), 2);
    for (std::vector<Event> events : m_tracks) {
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& a, const Event& b) { return a.tick < b.tick; });
        QByteArray body;
        qint64 tick = 0;
        for (const Event& e : events) {
            putVariable(body, static_cast<quint32>(e.tick - tick));
            body.append(e.data);
            tick = e.tick;
        }
        body.append(QByteArray("\x00\xFF\x2F\x00", 4));
        out.append("MTrk");
        putBig(out, static_cast<quint32>(body.size()), 4);
        out.append(body);
    }
    return out;
}

bool MidiFileBuilder::write(const QString& fileName, int format) const {
    QFile file(fileName);
    const QByteArray data = bytes(format);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace orvante::test
