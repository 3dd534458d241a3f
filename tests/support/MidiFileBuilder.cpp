/*
 * Collects encoded events with absolute ticks per track and lays them out as a Standard MIDI File
 * when bytes() is called. The adding methods only append, so events may come in any tick order;
 * trackChunk() sorts a copy, turns ticks into deltas, applies running status and closes the track.
 * Track arguments must be indexes returned by addTrack(), as they are not checked. Building
 * changes no state, so bytes() and write() can be called repeatedly.
 */
#include "support/MidiFileBuilder.h"

#include <QFile>
#include <algorithm>

namespace orvante::test {

namespace {
// Writes seven bits per byte, with the high bit set on all but the last. It builds from the low
// end: 480 gives 0x60, then 0x83 in front, so 83 60 is written. Zero still yields one byte.
void putVariable(QByteArray& out, quint32 value) {
    QByteArray bytes;
    bytes.prepend(static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0)
        bytes.prepend(static_cast<char>((value & 0x7F) | 0x80));
    out.append(bytes);
}
// Most significant byte first: 480 in two bytes is 01 E0. Bits above the given size are dropped.
void putBig(QByteArray& out, quint32 value, int size) {
    for (int i = size - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}
} // namespace

int MidiFileBuilder::addTrack() {
    m_tracks.emplace_back();
    // m_ends must grow with m_tracks, since both are indexed by the same track number.
    m_ends.emplace_back();
    return static_cast<int>(m_tracks.size()) - 1;
}

void MidiFileBuilder::tempo(int track, qint64 tick, quint32 microsecondsPerQuarter) {
    QByteArray data;
    // The tempo field is three bytes wide: 500000 is written as 07 A1 20.
    putBig(data, microsecondsPerQuarter, 3);
    meta(track, tick, 0x51, data);
}

void MidiFileBuilder::message(int track, qint64 tick, quint8 status, quint8 data1, quint8 data2) {
    QByteArray data;
    data.append(static_cast<char>(status));
    data.append(static_cast<char>(data1));
    // Program change (C0) and channel pressure (D0) carry a single data byte, so data2 is ignored
    // for them.
    if ((status & 0xF0) != 0xC0 && (status & 0xF0) != 0xD0)
        data.append(static_cast<char>(data2));
    m_tracks[static_cast<std::size_t>(track)].push_back({tick, data});
}

void MidiFileBuilder::meta(int track, qint64 tick, quint8 type, const QByteArray& data) {
    QByteArray event;
    event.append(static_cast<char>(0xFF));
    event.append(static_cast<char>(type));
    putVariable(event, static_cast<quint32>(data.size()));
    event.append(data);
    m_tracks[static_cast<std::size_t>(track)].push_back({tick, event});
}

void MidiFileBuilder::sysex(int track, qint64 tick, const QByteArray& afterStatus, quint8 status) {
    QByteArray event;
    event.append(static_cast<char>(status));
    putVariable(event, static_cast<quint32>(afterStatus.size()));
    event.append(afterStatus);
    m_tracks[static_cast<std::size_t>(track)].push_back({tick, event});
}

void MidiFileBuilder::endAt(int track, qint64 tick) {
    m_ends[static_cast<std::size_t>(track)] = tick;
}

void MidiFileBuilder::addForeignChunk(int beforeTrack, const QByteArray& id,
                                      const QByteArray& body) {
    m_foreign.push_back({beforeTrack, id, body});
}

QByteArray MidiFileBuilder::trackChunk(std::size_t track) const {
    std::vector<Event> events = m_tracks[track];
    // The stable sort keeps events of the same tick in the order they were added, so a program
    // change added before a note stays before it.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    QByteArray body;
    qint64 tick = 0;
    unsigned char running = 0;
    for (const Event& e : events) {
        putVariable(body, static_cast<quint32>(e.tick - tick));
        const auto status = static_cast<unsigned char>(e.data[0]);
        if (status >= 0xF0) {
            // Zero equals no channel status, so the next channel message is written with its
            // status byte.
            running = 0;
            body.append(e.data);
        } else {
            // With running status on, 90 3C 40 followed by 90 3E 40 writes the second message as
            // 3E 40.
            body.append(m_runningStatus && status == running ? e.data.mid(1) : e.data);
            running = status;
        }
        tick = e.tick;
    }
    // The end never falls before the last event: with that event at 960, endAt(1920) gives a delta
    // of 960 and endAt(480) a delta of 0.
    const qint64 end = std::max(tick, m_ends[track].value_or(tick));
    putVariable(body, static_cast<quint32>(end - tick));
    // The length is given because the literal contains a zero byte, where a plain string would
    // stop.
    body.append(QByteArray("\xFF\x2F\x00", 3));
    QByteArray chunk("MTrk");
    putBig(chunk, static_cast<quint32>(body.size()), 4);
    return chunk + body;
}

QByteArray MidiFileBuilder::bytes(int format) const {
    QByteArray out("MThd");
    putBig(out, 6, 4);
    putBig(out, static_cast<quint32>(format), 2);
    // Only real tracks are counted here; foreign chunks are not.
    putBig(out, static_cast<quint32>(m_tracks.size()), 2);
    putBig(out, static_cast<quint32>(m_division), 2);
    // The loop goes one step past the last track to reach chunks placed after it.
    for (std::size_t track = 0; track <= m_tracks.size(); ++track) {
        for (const Chunk& chunk : m_foreign) {
            if (static_cast<std::size_t>(chunk.beforeTrack) == track) {
                out.append(chunk.id);
                putBig(out, static_cast<quint32>(chunk.body.size()), 4);
                out.append(chunk.body);
            }
        }
        if (track < m_tracks.size())
            out.append(trackChunk(track));
    }
    return out;
}

bool MidiFileBuilder::write(const QString& fileName, int format) const {
    QFile file(fileName);
    const QByteArray data = bytes(format);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace orvante::test
