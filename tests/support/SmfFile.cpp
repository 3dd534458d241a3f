#include "support/SmfFile.h"

#include <gtest/gtest.h>

namespace orvante::test {

Smf ReadSmf(const QByteArray& b) {
    Smf smf;
    const auto u = [&b](qsizetype i) { return static_cast<int>(static_cast<quint8>(b[i])); };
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
            delta = (delta << 7) | (c & 0x7F);
        } while (c & 0x80);
        tick += delta;
        SmfEvent e{tick, {}};
        const int status = u(i++);
        e.bytes.push_back(status);
        if (status == 0xFF) {
            e.bytes.push_back(u(i++));
            const int n = u(i++);
            for (int k = 0; k < n; ++k) {
                e.bytes.push_back(u(i++));
            }
        } else {
            const int n = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            for (int k = 0; k < n; ++k) {
                e.bytes.push_back(u(i++));
            }
        }
        smf.events.push_back(e);
    }
    return smf;
}

} // namespace orvante::test
