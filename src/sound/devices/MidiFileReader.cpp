#include "sound/devices/MidiFileReader.h"

#include "sound/engine/AudioEngine.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace orvante {

namespace {

constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
constexpr double DefaultTempo = 500000.0; // microseconds per quarter note
// No file time beyond this many seconds (a day): a damaged delta time cannot overflow the frames.
constexpr double MaxSeconds = 24.0 * 3600.0;

struct RawEvent {
    qint64 tick = 0;
    int track = 0;
    qint64 index = 0;
    bool tempo = false;
    quint32 value = 0; // packed message, or microseconds per quarter for a tempo
};

class Reader {
public:
    Reader(const QByteArray& bytes, qint64 begin, qint64 end)
        : m_data(reinterpret_cast<const unsigned char*>(bytes.constData())), m_at(begin),
          m_end(end) {}

    bool atEnd() const { return m_at >= m_end; }
    qint64 at() const { return m_at; }
    bool byte(quint32* value) {
        if (m_at >= m_end)
            return false;
        *value = m_data[m_at++];
        return true;
    }
    bool variable(quint32* value) {
        *value = 0;
        for (int i = 0; i < 4; ++i) {
            quint32 b = 0;
            if (!byte(&b))
                return false;
            *value = (*value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;
    }
    bool skip(quint32 count) {
        if (count > static_cast<quint64>(m_end - m_at))
            return false;
        m_at += count;
        return true;
    }
    const unsigned char* here() const { return m_data + m_at; }

private:
    const unsigned char* m_data;
    qint64 m_at;
    qint64 m_end;
};

quint32 be(const QByteArray& b, qint64 at, int size) {
    quint32 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Whether a chunk header (four letters, digits or spaces, then the length) starts at `at`.
bool isChunkAt(const QByteArray& bytes, qint64 at) {
    if (at < 0 || at + 8 > bytes.size())
        return false;
    for (qint64 i = at; i < at + 4; ++i) {
        const char c = bytes[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == ' '))
            return false;
    }
    return true;
}

bool isTrackAt(const QByteArray& bytes, qint64 at) {
    return isChunkAt(bytes, at) && bytes.mid(at, 4) == "MTrk";
}

struct Track {
    std::vector<RawEvent> events;
    qint64 endTick = 0; // the End of Track's tick, or the last whole event's
    qint64 stop = 0;    // the byte after the End of Track, or after the last whole event
    bool ended = false; // an End of Track was read
};

// Reads one track's events from `begin` until its End of Track, `end` or the first damage; what
// came before the damage is kept. Each event is taken only once it has been read whole.
Track readTrack(const QByteArray& bytes, qint64 begin, qint64 end, int track, qint64 startTick) {
    Track out;
    Reader r(bytes, begin, end);
    qint64 tick = startTick;
    quint32 running = 0;
    qint64 index = 0;
    out.endTick = startTick;
    out.stop = begin;
    const auto take = [&](bool tempo, quint32 value) {
        out.events.push_back({tick, track, index++, tempo, value});
    };
    const auto whole = [&] {
        out.endTick = tick;
        out.stop = r.at();
    };
    while (!r.atEnd()) {
        quint32 delta = 0;
        quint32 status = 0;
        if (!r.variable(&delta) || !r.byte(&status))
            return out;
        tick += delta;
        if (status == 0xFF) {
            quint32 type = 0;
            quint32 length = 0;
            if (!r.byte(&type) || !r.variable(&length))
                return out;
            const unsigned char* data = r.here();
            if (!r.skip(length))
                return out;
            if (type == 0x51 && length == 3) {
                const quint32 tempo = (quint32{data[0]} << 16) | (quint32{data[1]} << 8) | data[2];
                if (tempo != 0)
                    take(true, tempo);
            }
            whole();
            if (type == 0x2F) {
                out.ended = true;
                return out;
            }
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            quint32 length = 0;
            if (!r.variable(&length) || !r.skip(length))
                return out;
            whole();
            continue;
        }
        quint32 data1 = 0;
        if (status < 0x80) {
            if (running == 0)
                return out; // data without a status: the track is broken here
            data1 = status;
            status = running;
        } else if (status >= 0xF0) {
            return out; // system common and real-time messages do not belong in a file
        } else if (!r.byte(&data1)) {
            return out;
        }
        quint32 data2 = 0;
        const quint32 kind = status & 0xF0;
        if (kind != 0xC0 && kind != 0xD0 && !r.byte(&data2))
            return out;
        if (data1 > 0x7F || data2 > 0x7F)
            return out;
        running = status;
        take(false, status | (data1 << 8) | (data2 << 16));
        whole();
    }
    return out;
}

} // namespace

MidiFileResult ParseMidiFile(const QByteArray& bytes) {
    MidiFileResult out;
    out.result = MciError::BadFile;
    const qint64 size = bytes.size();
    if (size < 14 || !bytes.startsWith("MThd"))
        return out;
    const quint32 headerLength = be(bytes, 4, 4);
    if (headerLength < 6 || headerLength > static_cast<quint64>(size - 8))
        return out;
    const quint32 format = be(bytes, 8, 2);
    const quint32 trackCount = be(bytes, 10, 2);
    const quint32 division = be(bytes, 12, 2);
    if (format > 2 || trackCount == 0 || division == 0)
        return out;
    double ticksPerSecond = 0.0; // for SMPTE time; 0 means tempo based
    if (division & 0x8000) {
        const int framesPerSecond = -static_cast<qint8>(division >> 8);
        const int ticksPerFrame = static_cast<int>(division & 0xFF);
        if (framesPerSecond <= 0 || ticksPerFrame == 0)
            return out;
        ticksPerSecond = framesPerSecond * ticksPerFrame;
    }
    std::vector<RawEvent> events;
    qint64 at = 8 + headerLength;
    quint32 tracksRead = 0;
    qint64 lastTick = 0;
    while (tracksRead < trackCount && isChunkAt(bytes, at)) {
        const qint64 statedEnd = at + 8 + be(bytes, at + 4, 4);
        if (!isTrackAt(bytes, at)) {
            at = statedEnd; // a chunk of another kind
            continue;
        }
        const int index = static_cast<int>(tracksRead);
        const qint64 startTick = format == 2 ? lastTick : 0;
        Track track = readTrack(bytes, at + 8, std::min(statedEnd, size), index, startTick);
        // No End of Track within the stated length, and no chunk where it says the next begins:
        // the length is too short, so the track is read on to its End of Track.
        if (!track.ended && statedEnd < size && !isChunkAt(bytes, statedEnd))
            track = readTrack(bytes, at + 8, size, index, startTick);
        events.insert(events.end(), track.events.begin(), track.events.end());
        lastTick = std::max(lastTick, track.endTick);
        ++tracksRead;
        // A stated length too long runs into the next track: that begins after the End of Track.
        at = statedEnd;
        if (track.ended && !isTrackAt(bytes, at) && isTrackAt(bytes, track.stop))
            at = track.stop;
    }
    std::stable_sort(events.begin(), events.end(), [](const RawEvent& a, const RawEvent& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        if (a.tempo != b.tempo)
            return a.tempo; // tempo changes first at the same tick
        return a.track != b.track ? a.track < b.track : a.index < b.index;
    });
    // Ticks to engine frames through the tempo map.
    const double quarterTicks = division & 0x8000 ? 1.0 : static_cast<double>(division);
    double tempo = DefaultTempo;
    double seconds = 0.0;
    qint64 tick = 0;
    auto advance = [&](qint64 to) {
        const double ticks = static_cast<double>(to - tick);
        seconds += ticksPerSecond > 0 ? ticks / ticksPerSecond : ticks * tempo / 1e6 / quarterTicks;
        seconds = std::min(seconds, MaxSeconds);
        tick = to;
    };
    auto frameNow = [&] {
        return static_cast<qint64>(std::llround(seconds * AudioEngine::SampleRate));
    };
    for (const RawEvent& e : events) {
        advance(e.tick);
        if (e.tempo) {
            tempo = e.value;
            continue;
        }
        out.sequence.events.push_back({frameNow(), e.value});
        out.sequence.channelsUsed |= static_cast<quint16>(1U << (e.value & 0x0F));
    }
    advance(std::max(lastTick, tick));
    out.sequence.lengthFrames = frameNow();
    out.result = MciError::Ok;
    return out;
}

MidiFileResult ReadMidiFile(const QString& fileName) {
    MidiFileResult out;
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        out.result = MciError::FileNotFound;
        return out;
    }
    if (file.size() > MaxFileBytes) {
        out.result = MciError::BadFile;
        return out;
    }
    return ParseMidiFile(file.readAll());
}

} // namespace orvante
