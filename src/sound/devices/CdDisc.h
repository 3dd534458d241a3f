#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

typedef struct _CdIo CdIo_t;
class QTemporaryDir;

namespace orvante {

// An audio CD: from ORVANTE_CD_IMAGE (a .cue sheet and its .bin, a .bin beside its cue sheet,
// or a cdrdao .toc) when set, else the system's CD drive. Sector addresses are logical (the
// first track usually starts at 0).
class CdDisc {
public:
    struct Track {
        int number = 0;
        qint64 startSector = 0;
        bool audio = false;
    };
    static constexpr int FramesPerSector = 588; // 2352 bytes of 16-bit stereo
    static constexpr int SectorsPerSecond = 75;
    static constexpr int LeadInSectors = 150;

    CdDisc();
    ~CdDisc();
    CdDisc(const CdDisc&) = delete;
    CdDisc& operator=(const CdDisc&) = delete;

    // False when there is no drive or image. hasDisc() tells whether a disc is in it.
    bool open();
    void close();
    bool isOpen() const { return m_cdio != nullptr; }
    bool hasDisc() const { return !m_tracks.empty(); }
    bool hasAudio() const;

    const std::vector<Track>& tracks() const { return m_tracks; }
    qint64 leadOutSector() const { return m_leadOut; }
    // The track holding a sector (the first track before it); nullptr without a disc.
    const Track* trackAt(qint64 sector) const;
    // Sector where the track after `sector`'s track begins (or the lead-out).
    qint64 trackEnd(qint64 sector) const;

    // Reads audio sectors as engine-rate stereo float; false on a read error.
    bool readAudio(qint64 sector, int count, float* stereo) const;

    // Disc time in milliseconds (counted from the start of the lead-in, as players show it).
    static qint64 sectorToMs(qint64 sector);
    // The first sector at or after a disc time.
    static qint64 msToSector(qint64 ms);

private:
    CdIo_t* m_cdio = nullptr;
    // Holds a cue sheet and its .bin under names that fit each other, while the image is open.
    std::unique_ptr<QTemporaryDir> m_imageNames;
    std::vector<Track> m_tracks;
    qint64 m_leadOut = 0;
};

} // namespace orvante
