/*
 * Builds a CD image for tests: sine-tone samples are generated in memory, track after track,
 * together with the matching cue sheet, and both are written out at the end.
 */
#include "support/DiscImage.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <numbers>

namespace orvante::test {

QString WriteDiscImage(const QString& dir, const QString& name,
                       const std::vector<DiscTrack>& tracks) {
    QByteArray bin;
    QByteArray cue = "FILE \"" + name.toUtf8() + ".bin\" BINARY\r\n";
    int sector = 0;
    int number = 1;
    for (const DiscTrack& track : tracks) {
        // Cue positions are minutes, seconds and frames at 75 sectors a second: sector 4575 gives
        // 01:01:00.
        const int m = sector / (75 * 60);
        const int s = (sector / 75) % 60;
        const int f = sector % 75;
        cue += QStringLiteral("  TRACK %1 %2\r\n    INDEX 01 %3:%4:%5\r\n")
                   .arg(number++, 2, 10, QLatin1Char('0'))
                   .arg(track.audio ? QStringLiteral("AUDIO") : QStringLiteral("MODE1/2352"))
                   .arg(m, 2, 10, QLatin1Char('0'))
                   .arg(s, 2, 10, QLatin1Char('0'))
                   .arg(f, 2, 10, QLatin1Char('0'))
                   .toUtf8();
        // 588 stereo samples of 4 bytes fill one 2352-byte sector, and 75 * 588 = 44100 last a
        // second. Data tracks get the same filling.
        const int frames = track.sectors * 588;
        for (int i = 0; i < frames; ++i) {
            const double value =
                track.hz > 0.0 ? 0.5 * std::sin(2.0 * std::numbers::pi * track.hz * i / 44100.0)
                               : 0.0;
            const auto sample = static_cast<qint16>(std::lround(value * 32767.0));
            for (int c = 0; c < 2; ++c) {
                // Low byte first, once for each of the two channels.
                bin.append(static_cast<char>(sample & 0xFF));
                bin.append(static_cast<char>((sample >> 8) & 0xFF));
            }
        }
        sector += track.sectors;
    }
    QFile binFile(QDir(dir).filePath(name + QStringLiteral(".bin")));
    QFile cueFile(QDir(dir).filePath(name + QStringLiteral(".cue")));
    // A failed open or short write ends the chain, and the caller gets a null string in place of
    // the path.
    if (!binFile.open(QIODevice::WriteOnly) || binFile.write(bin) != bin.size() ||
        !cueFile.open(QIODevice::WriteOnly) || cueFile.write(cue) != cue.size())
        return QString();
    return cueFile.fileName();
}

} // namespace orvante::test
