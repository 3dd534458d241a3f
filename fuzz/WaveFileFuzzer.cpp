// Feeds arbitrary bytes, as a sound file on disk, to the loader that reads it and converts it to
// the engine's rate and layout. It must never crash, hang or allocate without bound, and what it
// loads must be whole stereo frames of finite samples.
#include "sound/devices/AudioFileLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvante;
    // One file for the whole run, rewritten for each input, in memory where the system has such a
    // folder (a file on disk cut to nothing is written back first).
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/orvante-wave-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/orvante-wave-fuzz-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("input.wav"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
                static_cast<qint64>(size)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::abort();
        }
    }
    const LoadedAudio loaded = LoadAudioFile(path);
    if (loaded.result != MciError::Ok)
        return 0;
    if (loaded.stereo.size() % 2 != 0) {
        std::fprintf(stderr, "half a stereo frame: %zu samples\n", loaded.stereo.size());
        std::abort();
    }
    for (std::size_t i = 0; i < loaded.stereo.size(); ++i) {
        if (!std::isfinite(loaded.stereo[i])) {
            std::fprintf(stderr, "sample %zu is not a number\n", i);
            std::abort();
        }
    }
    return 0;
}
