// Feeds arbitrary disc images to the CD reader, as the image named by ORVANTE_CD_IMAGE. The first
// byte picks the kind: a cue sheet or a cdrdao table of contents (text up to the first zero byte,
// the rest its data file "disc.bin"), a Nero image (never opened), or a .bin with no cue sheet.
// Opening must never crash or hang, and a disc it accepts must have tracks in strictly rising order
// before the lead-out, so that every track has a length and the player's reading loop always moves
// forward. Reading the first sectors of every audio track, and past the end, must fail cleanly or
// give samples.
#include "sound/devices/CdDisc.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what, qint64 sector) {
    std::fprintf(stderr, "disc reading broken: %s at sector %lld\n", what,
                 static_cast<long long>(sector));
    std::abort();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the image", 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvante;
    // One folder for the whole run, in memory where the system has such a folder.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/orvante-cd-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/orvante-cd-fuzz-XXXXXX"));
    static const QStringList names = {
        dir.filePath(QStringLiteral("disc.cue")), dir.filePath(QStringLiteral("disc.toc")),
        dir.filePath(QStringLiteral("disc.nrg")), dir.filePath(QStringLiteral("disc.bin"))};
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1,
                          static_cast<qsizetype>(size - 1));
    const qsizetype split = rest.indexOf('\0');
    const QByteArray text = split < 0 ? rest : rest.left(split);
    const QByteArray bin = split < 0 ? QByteArray() : rest.mid(split + 1);

    // The previous input's files go (a .bin alone is read with a cue sheet of its name beside it).
    for (const QString& name : names)
        QFile::remove(name);
    QString image;
    switch (data[0] % 4) {
    case 0:
        image = dir.filePath(QStringLiteral("disc.cue"));
        writeFile(image, text);
        writeFile(dir.filePath(QStringLiteral("disc.bin")), bin);
        break;
    case 1:
        image = dir.filePath(QStringLiteral("disc.toc"));
        writeFile(image, text);
        writeFile(dir.filePath(QStringLiteral("disc.bin")), bin);
        break;
    case 2:
        image = dir.filePath(QStringLiteral("disc.nrg"));
        writeFile(image, rest);
        break;
    default:
        image = dir.filePath(QStringLiteral("disc.bin"));
        writeFile(image, rest);
        break;
    }
    qputenv("ORVANTE_CD_IMAGE", QFile::encodeName(image));

    CdDisc disc;
    const bool opened = disc.open();
    if (opened && data[0] % 4 == 2)
        fail("a Nero image was opened", 0);
    if (!opened || !disc.hasDisc())
        return 0;
    const std::vector<CdDisc::Track>& tracks = disc.tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const qint64 start = tracks[i].startSector;
        if (i > 0 && start <= tracks[i - 1].startSector)
            fail("tracks out of order", start);
        if (disc.trackEnd(start) <= start)
            fail("a track without length", start);
        if (disc.trackAt(start) != &tracks[i])
            fail("the sector's track is another", start);
    }
    if (disc.leadOutSector() <= tracks.back().startSector)
        fail("lead-out before the last track", disc.leadOutSector());

    std::vector<float> samples(static_cast<std::size_t>(2) * CdDisc::FramesPerSector * 2);
    for (const CdDisc::Track& track : tracks) {
        if (!track.audio)
            continue;
        const int count = disc.trackEnd(track.startSector) - track.startSector > 1 ? 2 : 1;
        if (disc.readAudio(track.startSector, count, samples.data())) {
            for (float sample : samples)
                if (!std::isfinite(sample) || std::fabs(sample) > 1.0f)
                    fail("sample out of range", track.startSector);
        }
    }
    (void)disc.readAudio(disc.leadOutSector(), 1, samples.data());
    return 0;
}
