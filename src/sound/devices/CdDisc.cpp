#include "sound/devices/CdDisc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <vector>

namespace orvante {

namespace {
void quietLog(cdio_log_level_t, const char*) {}

// The data file a cue sheet's first FILE line names, relative to the sheet's folder; empty when
// there is none.
QString binNamedBy(const QString& cuePath) {
    QFile cue(cuePath);
    if (!cue.open(QIODevice::ReadOnly)) {
        return {};
    }
    static const QRegularExpression fileLine(QStringLiteral("^\\s*FILE\\s+(?:\"([^\"]*)\"|(\\S+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (int lines = 0; lines < 1000 && !cue.atEnd(); ++lines) {
        const QString line = QString::fromUtf8(cue.readLine(4096));
        const QRegularExpressionMatch match = fileLine.match(line);
        if (match.hasMatch()) {
            const QString name =
                match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
            return QFileInfo(cuePath).dir().filePath(name);
        }
    }
    return {};
}

} // namespace

CdDisc::CdDisc() = default;

CdDisc::~CdDisc() {
    close();
}

bool CdDisc::open() {
    close();
    cdio_log_set_handler(&quietLog);
    const QByteArray image = qgetenv("ORVANTE_CD_IMAGE");
    if (!image.isEmpty()) {
        QString imagePath = QString::fromLocal8Bit(image);
        const bool cue = image.toLower().endsWith(".cue");
        // The library reads a cue sheet's sound from the .bin of the sheet's own name, whatever
        // its FILE line says; an image whose .bin goes by another name is shown to it under
        // names that fit (links in a private folder).
        const QString bin = cue ? binNamedBy(imagePath) : QString();
        const QString fitting =
            imagePath.left(imagePath.size() - 3) +
            (image.endsWith(".cue") ? QStringLiteral("bin") : QStringLiteral("BIN"));
        if (!bin.isEmpty() && QFileInfo(bin).isFile() &&
            QFileInfo(bin).canonicalFilePath() != QFileInfo(fitting).canonicalFilePath()) {
            m_imageNames = std::make_unique<QTemporaryDir>();
            const QString linkedCue = m_imageNames->filePath(QStringLiteral("image.cue"));
            if (m_imageNames->isValid() &&
                QFile::link(QFileInfo(imagePath).absoluteFilePath(), linkedCue) &&
                QFile::link(QFileInfo(bin).absoluteFilePath(),
                            m_imageNames->filePath(QStringLiteral("image.bin")))) {
                imagePath = linkedCue;
            }
        }
        // The image kinds read: a cue sheet, a cdrdao table of contents, or a .bin beside a cue
        // sheet of its name. Nero images, and whatever else the library would guess at, are not
        // opened: its Nero reader crashes on damaged files.
        const QByteArray path = QFile::encodeName(imagePath);
        const QByteArray kind = image.right(4).toLower();
        if (cue)
            m_cdio = cdio_open_cue(path.constData());
        else if (kind == ".toc")
            m_cdio = cdio_open_cdrdao(path.constData());
        else if (kind == ".bin")
            m_cdio = cdio_open_bincue(path.constData());
    } else {
        m_cdio = cdio_open(nullptr, DRIVER_DEVICE);
    }
    if (!m_cdio)
        return false;
    const track_t first = cdio_get_first_track_num(m_cdio);
    const track_t count = cdio_get_num_tracks(m_cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return true; // a drive without a disc
    for (int i = 0; i < count; ++i) {
        const auto number = static_cast<track_t>(first + i);
        const lsn_t start = cdio_get_track_lsn(m_cdio, number);
        if (start == CDIO_INVALID_LSN)
            continue;
        m_tracks.push_back(
            {number, start, cdio_get_track_format(m_cdio, number) == TRACK_FORMAT_AUDIO});
    }
    const lsn_t leadOut = cdio_get_track_lsn(m_cdio, CDIO_CDROM_LEADOUT_TRACK);
    m_leadOut = leadOut == CDIO_INVALID_LSN ? cdio_get_disc_last_lsn(m_cdio) : leadOut;
    // A damaged image can list tracks out of order, twice at one place or past the end of the
    // disc; every track must have a length for the player, so such a disc is not read.
    bool rising = !m_tracks.empty();
    for (std::size_t i = 0; rising && i < m_tracks.size(); ++i) {
        const qint64 next = i + 1 < m_tracks.size() ? m_tracks[i + 1].startSector : m_leadOut;
        rising = m_tracks[i].startSector < next;
    }
    if (!rising)
        m_tracks.clear();
    return true;
}

void CdDisc::close() {
    if (m_cdio)
        cdio_destroy(m_cdio);
    m_cdio = nullptr;
    m_imageNames.reset();
    m_tracks.clear();
    m_leadOut = 0;
}

bool CdDisc::hasAudio() const {
    for (const Track& track : m_tracks)
        if (track.audio)
            return true;
    return false;
}

const CdDisc::Track* CdDisc::trackAt(qint64 sector) const {
    const Track* found = m_tracks.empty() ? nullptr : &m_tracks.front();
    for (const Track& track : m_tracks)
        if (track.startSector <= sector)
            found = &track;
    return found;
}

qint64 CdDisc::trackEnd(qint64 sector) const {
    for (const Track& track : m_tracks)
        if (track.startSector > sector)
            return track.startSector;
    return m_leadOut;
}

bool CdDisc::readAudio(qint64 sector, int count, float* stereo) const {
    if (!m_cdio || count <= 0)
        return false;
    std::vector<qint16> raw(static_cast<std::size_t>(count) * FramesPerSector * 2);
    if (cdio_read_audio_sectors(m_cdio, raw.data(), static_cast<lsn_t>(sector),
                                static_cast<uint32_t>(count)) != DRIVER_OP_SUCCESS)
        return false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // CD audio is little-endian 16-bit
        const auto* bytes = reinterpret_cast<const unsigned char*>(&raw[i]);
        const auto value = static_cast<qint16>(bytes[0] | (bytes[1] << 8));
        stereo[i] = static_cast<float>(value) / 32768.0f;
    }
    return true;
}

qint64 CdDisc::sectorToMs(qint64 sector) {
    return (sector + LeadInSectors) * 1000 / SectorsPerSecond;
}

qint64 CdDisc::msToSector(qint64 ms) {
    return (ms * SectorsPerSecond + 999) / 1000 - LeadInSectors;
}

} // namespace orvante
