/*
 * Decodes Standard MIDI Files into events with absolute ticks, so that tests can check written
 * files. ReadSmf() is the strict reader for a file with one track, and reports a wrong track
 * header through gtest. ReadSmfTracks() walks all the chunks and also understands running status,
 * system exclusive events and long meta events. Both return an empty result when the header does
 * not fit.
 */
#include "support/SmfFile.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace orvante::test {

Smf ReadSmf(const QByteArray& b) {
    Smf smf;
    const auto u = [&b](qsizetype i) { return static_cast<int>(static_cast<quint8>(b[i])); };
    // 22 bytes are the 14 of the file header plus the 8 of the track's own header.
    if (b.size() < 22 || b.left(4) != "MThd") {
        return smf;
    }
    smf.type = u(8) << 8 | u(9);
    smf.tracks = u(10) << 8 | u(11);
    smf.division = u(12) << 8 | u(13);
    EXPECT_EQ(b.mid(14, 4), "MTrk");
    const qsizetype length = u(18) << 24 | u(19) << 16 | u(20) << 8 | u(21);
    EXPECT_EQ(length, b.size() - 22);
    qsizetype i = 22;
    qint64 tick = 0;
    while (i < b.size()) {
        qint64 delta = 0;
        int c = 0;
        do {
            c = u(i++);
            // Seven bits per byte, the high bit meaning that more follow: 0x81 0x48 gives 1 * 128
            // + 72 = 200 ticks.
            delta = (delta << 7) | (c & 0x7F);
        } while (c & 0x80);
        tick += delta;
        SmfEvent e{tick, {}};
        const int status = u(i++);
        e.bytes.push_back(status);
        if (status == 0xFF) {
            e.bytes.push_back(u(i++));
            // The length is taken as one byte, which holds for meta events of up to 127 bytes. It
            // is not stored: FF 2F 00 becomes {0xFF, 0x2F}.
            const int n = u(i++);
            for (int k = 0; k < n; ++k) {
                e.bytes.push_back(u(i++));
            }
        } else {
            // Program change and channel pressure carry one data byte, the other channel messages
            // two.
            const int n = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            for (int k = 0; k < n; ++k) {
                e.bytes.push_back(u(i++));
            }
        }
        smf.events.push_back(e);
    }
    return smf;
}

SmfTracks ReadSmfTracks(const QByteArray& b) {
    SmfTracks smf;
    const auto u = [&b](qsizetype i) {
        // Reading past the end gives 0, whose clear high bit also ends a variable-length number in
        // a file cut short.
        return i < b.size() ? static_cast<int>(static_cast<quint8>(b[i])) : 0;
    };
    const auto number = [&u](qsizetype i, int bytes) {
        qint64 value = 0;
        for (int k = 0; k < bytes; ++k) {
            value = value << 8 | u(i + k);
        }
        return value;
    };
    if (b.size() < 14 || b.left(4) != "MThd") {
        return smf;
    }
    smf.type = static_cast<int>(number(8, 2));
    smf.division = static_cast<int>(number(12, 2));
    // Uses the header's stated length, so a longer header is skipped correctly; the usual 6 puts
    // the first chunk at 14.
    qsizetype chunk = 8 + number(4, 4);
    while (chunk + 8 <= b.size()) {
        const qsizetype end = std::min<qsizetype>(chunk + 8 + number(chunk + 4, 4), b.size());
        if (b.mid(chunk, 4) != "MTrk") {
            chunk = end;
            continue;
        }
        std::vector<SmfEvent> events;
        qsizetype i = chunk + 8;
        qint64 tick = 0;
        int running = 0;
        const auto variableLength = [&i, &u] {
            qint64 value = 0;
            int c = 0;
            do {
                c = u(i++);
                value = (value << 7) | (c & 0x7F);
            } while (c & 0x80);
            return value;
        };
        while (i < end) {
            tick += variableLength();
            SmfEvent e{tick, {}};
            int status = u(i);
            if (status < 0x80) {
                // The byte is left unread, as it is already data. After 90 3C 40, the bytes 00 3C
                // 00 give a second event {0x90, 60, 0}.
                status = running; // running status: the data starts here
            } else {
                ++i;
            }
            e.bytes.push_back(status);
            if (status == 0xFF) {
                e.bytes.push_back(u(i++));
                const qint64 n = variableLength();
                for (qint64 k = 0; k < n; ++k) {
                    e.bytes.push_back(u(i++));
                }
            } else if (status == 0xF0 || status == 0xF7) {
                const qint64 n = variableLength();
                for (qint64 k = 0; k < n; ++k) {
                    e.bytes.push_back(u(i++));
                }
            } else {
                // Set for channel messages only, so a meta or system exclusive event in between
                // leaves it as it was.
                running = status;
                const int n = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                for (int k = 0; k < n; ++k) {
                    e.bytes.push_back(u(i++));
                }
            }
            events.push_back(e);
        }
        smf.tracks.push_back(std::move(events));
        chunk = end;
    }
    return smf;
}

} // namespace orvante::test
