// Resident memory over long recordings: for each of the sixteen recording formats, a take of
// --minutes (default 10) of engine output is recorded through the capture device into a file
// that grows on disk, the engine rendered offline at --speed times real time (default 50).
// Prints the resident memory before, at each minute and after each take, its growth, and the
// recorded length (short of the take if the writer fell behind) and the time Stop and save
// took.
//   TakeMemoryBench [--minutes N] [--speed X] [--format INDEX]
#include "media/MediaControl.h"
#include "media/MediaPlayer.h"
#include "recording/RecordingFormat.h"
#include "sound/SoundSystem.h"
#include "sound/engine/AudioEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace orvante;

namespace {

long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return QString::fromLatin1(line.mid(6))
                .simplified()
                .section(QLatin1Char(' '), 0, 0)
                .toLong();
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    double minutes = 10;
    double speed = 50;
    int only = -1;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--minutes"))
            minutes = args[i + 1].toDouble();
        else if (args[i] == QLatin1String("--speed"))
            speed = args[i + 1].toDouble();
        else if (args[i] == QLatin1String("--format"))
            only = args[i + 1].toInt();
    }
    QTemporaryDir dir;
    SoundSystemOptions options;
    options.output = SoundSystemOptions::Output::Offline;
    SoundSystem sound(options);
    MediaControl& media = sound.mediaControl();
    const int slice = AudioEngine::SampleRate / 100; // 10 ms
    const auto sliceTime = std::chrono::duration<double>(0.01 / speed);

    std::printf("format, resident memory before and after the take, growth (and peak growth), "
                "recorded length, file size against the format's bytes, time Stop and save took\n");
    const auto& formats = RecordingFormats();
    for (int index = 0; index < static_cast<int>(formats.size()); ++index) {
        if (only >= 0 && index != only)
            continue;
        const RecordingFormat& format = formats[static_cast<std::size_t>(index)];
        const QString file = dir.filePath(QStringLiteral("take %1.wav").arg(index));
        media.MciCommand(QStringLiteral("open new type waveaudio alias capture"));
        media.MciCommand(CaptureFormatCommand(format));
        media.MciCommand(QStringLiteral("record capture overwrite into ") + QuoteMediaName(file));
        sound.engine().renderFrames(slice * 100); // settle: the first second's allocations
        const long before = residentKiB();
        long peak = before;
        const auto slices = static_cast<long>(minutes * 60 * 100);
        auto next = std::chrono::steady_clock::now();
        for (long s = 0; s < slices; ++s) {
            sound.engine().renderFrames(slice);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(sliceTime);
            std::this_thread::sleep_until(next);
            if (s % 6000 == 5999) {
                const long now = residentKiB();
                peak = std::max(peak, now);
                std::fprintf(stderr, "  %s minute %ld: %ld KiB\n", qPrintable(format.caption),
                             (s + 1) / 6000, now);
            }
        }
        const long after = residentKiB();
        peak = std::max(peak, after);
        QString length;
        media.MciCommand(QStringLiteral("status capture length"), &length);
        const auto stopAt = std::chrono::steady_clock::now();
        media.MciCommand(QStringLiteral("stop capture"));
        media.MciCommand(QStringLiteral("save capture ") + QuoteMediaName(file));
        const double stopMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stopAt)
                .count();
        media.MciCommand(QStringLiteral("close capture"));
        const double expectedBytes =
            minutes * 60 * format.bytesPerSecond() + format.bytesPerSecond();
        std::printf("%-26s %8ld KiB %8ld KiB %+6ld KiB (peak %+ld)  length %s ms  %.1f%% of the "
                    "bytes expected, stop and save %.1f ms\n",
                    qPrintable(format.caption), before, after, after - before, peak - before,
                    qPrintable(length),
                    100.0 * static_cast<double>(QFileInfo(file).size()) / expectedBytes, stopMs);
        std::fflush(stdout);
        QFile::remove(file);
    }
    return 0;
}
