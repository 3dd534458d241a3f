/*
 * Turns a list of timed, packed MIDI messages into the bytes of a one-track Standard MIDI File.
 * PairedNoteMessages is a separate pass to run before that: it tracks which notes sound on each
 * channel and drops or adds note-offs so that each started note gets exactly one.
 * StandardMidiFileBytes then writes the times as differences and skips what isChannelMessage
 * rejects. A packed message holds its status in the lowest byte and the data bytes above it.
 */
#include "playback/StandardMidiFile.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace orvante {

namespace {

// Takes groups of 7 bits, lowest first, then writes them in reverse; all but the last byte written
// carry the 0x80 continuation bit. 500 gives 0x74, then 3 with that bit set, and goes out as 83
// 74. Five bytes are enough for 32 bits.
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

// 500000 in 3 bytes goes out as 07 A1 20.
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

constexpr quint32 kNoteOff = 0x80;
constexpr quint32 kNoteOn = 0x90;
constexpr quint32 kController = 0xB0;
constexpr quint32 kAllSoundOff = 120;
constexpr quint32 kAllNotesOff = 123;

// The notes sounding on each channel, and the note-offs that end them.
class SoundingNotes {
public:
    bool sounding(quint32 channel, quint32 note) const { return m_notes[channel][note]; }
    void start(quint32 channel, quint32 note) { m_notes[channel][note] = true; }
    void end(quint32 channel, quint32 note) { m_notes[channel][note] = false; }
    // Note-offs for every note sounding on the channel, lowest first, at the given time.
    void endAll(quint32 channel, qint64 timeMs, PlayedMessages& out) {
        for (quint32 note = 0; note < 128; ++note) {
            if (m_notes[channel][note]) {
                out.push_back({timeMs, noteOff(channel, note)});
                m_notes[channel][note] = false;
            }
        }
    }
    // A note-on with velocity 0, which MIDI takes as a note-off: channel 0, note 60 gives 0x3C90.
    static quint32 noteOff(quint32 channel, quint32 note) {
        return (kNoteOn | channel) | (note << 8);
    }

private:
    std::array<std::bitset<128>, 16> m_notes;
};

} // namespace

PlayedMessages PairedNoteMessages(const PlayedMessages& messages) {
    PlayedMessages out;
    out.reserve(messages.size());
    SoundingNotes notes;
    for (const PlayedMessage& m : messages) {
        if (!isChannelMessage(m.packed)) {
            out.push_back(m); // not a message the file takes; the file leaves it out
            continue;
        }
        const quint32 kind = m.packed & 0xF0;
        const quint32 channel = m.packed & 0x0F;
        const quint32 data1 = (m.packed >> 8) & 0x7F;
        const quint32 data2 = (m.packed >> 16) & 0x7F;
        const bool noteOn = kind == kNoteOn && data2 > 0;
        const bool noteOff = kind == kNoteOff || (kind == kNoteOn && data2 == 0);
        if (noteOff) {
            if (notes.sounding(channel, data1)) {
                notes.end(channel, data1);
                out.push_back(m);
            }
            continue;
        }
        if (noteOn) {
            // The same note started again: its earlier sounding ends at this moment, ahead of the
            // new note-on.
            if (notes.sounding(channel, data1)) {
                out.push_back({m.timeMs, SoundingNotes::noteOff(channel, data1)});
            }
            notes.start(channel, data1);
        } else if (kind == kController && (data1 == kAllSoundOff || data1 == kAllNotesOff)) {
            // The note-offs go ahead of the controller message, which is kept as well.
            notes.endAll(channel, m.timeMs, out);
        }
        out.push_back(m);
    }
    // Notes still sounding are closed at the latest time in the list, searched for so that the
    // order of the messages doesn't matter.
    qint64 end = 0;
    for (const PlayedMessage& m : messages) {
        end = std::max(end, m.timeMs);
    }
    for (quint32 channel = 0; channel < 16; ++channel) {
        notes.endAll(channel, end, out);
    }
    return out;
}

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
        // A time before the last one written counts as that one: 0, 500, 480 gives differences 0,
        // 500, 0. Milliseconds are written as ticks unchanged, so kSmfMicrosecondsPerQuarter must
        // stay 1000 times kSmfTicksPerQuarter. The cap is the largest value that four
        // variable-length bytes hold.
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
    // The explicit length keeps the final zero byte, which would otherwise be taken as the end of
    // the string.
    track.append("\xFF\x2F\x00", 3);

    QByteArray file("MThd", 4);
    appendBigEndian(file, 6, 4);
    appendBigEndian(file, 0, 2); // type 0
    appendBigEndian(file, 1, 2); // one track
    appendBigEndian(file, kSmfTicksPerQuarter, 2);
    file.append("MTrk", 4);
    // The header needs the track's exact size, so the track is built in full first.
    appendBigEndian(file, static_cast<quint32>(track.size()), 4);
    file.append(track);
    return file;
}

} // namespace orvante
