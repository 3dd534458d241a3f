/*
 * Reads audio CDs, from a drive or an image file, through libcdio. open() fills a table of tracks
 * and the lead-out sector; the lookups work on that table alone, while readAudio() needs the open
 * handle. close() resets all three, so a closed disc answers like an empty one. Sectors are
 * counted from the start of the program area, milliseconds from the start of the lead-in.
 */
#include "sound/CdDisc.h"

#include <QFile>
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <vector>

namespace orvante {

namespace {
void quietLog(cdio_log_level_t, const char*) {}
} // namespace

CdDisc::~CdDisc() {
    close();
}

bool CdDisc::open() {
    // Reopening starts from an empty table, and the previous handle is released first.
    close();
    cdio_log_set_handler(&quietLog);
    const QByteArray image = qgetenv("ORVANTE_CD_IMAGE");
    if (!image.isEmpty()) {
        const QByteArray path = QFile::encodeName(QString::fromLocal8Bit(image));
        m_cdio = image.toLower().endsWith(".cue") ? cdio_open_cue(path.constData())
                                                  : cdio_open(path.constData(), DRIVER_UNKNOWN);
    } else {
        // A null source makes libcdio pick the default drive.
        m_cdio = cdio_open(nullptr, DRIVER_DEVICE);
    }
    if (!m_cdio)
        return false;
    const track_t first = cdio_get_first_track_num(m_cdio);
    const track_t count = cdio_get_num_tracks(m_cdio);
    // Success with an empty table: the handle stays open, but hasAudio() is false and trackAt()
    // gives null.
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
    // A lead-out at or before the first track leaves no playable extent, so the disc counts as
    // having no tracks.
    if (m_tracks.empty() || m_leadOut <= m_tracks.front().startSector)
        m_tracks.clear();
    return true;
}

void CdDisc::close() {
    if (m_cdio)
        cdio_destroy(m_cdio);
    m_cdio = nullptr;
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
    // A sector before the first track yields the first track; the loop then keeps the last track
    // starting at or before the sector, which relies on ascending order.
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
        // Built from bytes, so the host's byte order does not matter; -32768 becomes -1.0.
        const auto value = static_cast<qint16>(bytes[0] | (bytes[1] << 8));
        stereo[i] = static_cast<float>(value) / 32768.0f;
    }
    return true;
}

qint64 CdDisc::sectorToMs(qint64 sector) {
    return (sector + LeadInSectors) * 1000 / SectorsPerSecond;
}

qint64 CdDisc::msToSector(qint64 ms) {
    // Rounds up to undo the rounding down in sectorToMs(). With 75 sectors a second and a lead-in
    // of 150, sector 1 is 151000 / 75 = 2013 ms, and back (150975 + 999) / 1000 - 150 = 1.
    return (ms * SectorsPerSecond + 999) / 1000 - LeadInSectors;
}

} // namespace orvante
