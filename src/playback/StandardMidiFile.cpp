#include "playback/StandardMidiFile.h"

#include <algorithm>

namespace orvante {

namespace {

void appendVariableLength(QByteArray& out, quint32 value) {
    char bytes[5];
    int n = 0;
    bytes[n++] = static_cast<char>(value & 0x7F);
    while ((value >>= 7) != 0) {
        bytes[n++] = static_cast<char>((value & 0x7F) | 0x80);
    }
    while (n > 0) {
        out.append(bytes[--n]);
    }
}

void appendBigEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A channel message whose every byte is what its place allows; anything else is left out of the
// file whole rather than altered into another message.
bool isChannelMessage(quint32 packed) {
    const quint32 status = packed & 0xFF;
    const quint32 data1 = (packed >> 8) & 0xFF;
    const quint32 data2 = (packed >> 16) & 0xFF;
    return status >= 0x80 && status < 0xF0 && data1 < 0x80 && data2 < 0x80 && packed >> 24 == 0;
}

int dataBytesOf(quint32 status) {
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        return 2;
    }
}

} // namespace

QByteArray StandardMidiFileBytes(const PlayedMessages& messages) {
    QByteArray track;
    // Tempo: 500,000 us per quarter note.
    track.append('\0');
    track.append("\xFF\x51\x03", 3);
    appendBigEndian(track, kSmfMicrosecondsPerQuarter, 3);

    qint64 now = 0;
    for (const PlayedMessage& m : messages) {
        if (!isChannelMessage(m.packed)) {
            continue;
        }
        const quint32 status = m.packed & 0xFF;
        const qint64 at = std::max(m.timeMs, now);
        appendVariableLength(track, static_cast<quint32>(std::min<qint64>(at - now, 0x0FFFFFFF)));
        now = at;
        track.append(static_cast<char>(status));
        track.append(static_cast<char>(m.packed >> 8));
        if (dataBytesOf(status) == 2) {
            track.append(static_cast<char>(m.packed >> 16));
        }
    }
    track.append('\0');
    track.append("\xFF\x2F\x00", 3);

    QByteArray file("MThd", 4);
    appendBigEndian(file, 6, 4);
    appendBigEndian(file, 0, 2); // type 0
    appendBigEndian(file, 1, 2); // one track
    appendBigEndian(file, kSmfTicksPerQuarter, 2);
    file.append("MTrk", 4);
    appendBigEndian(file, static_cast<quint32>(track.size()), 4);
    file.append(track);
    return file;
}

} // namespace orvante
