/*
 * Turns play, stop and status requests into sound from a disc. play checks the range, halts what
 * ran before, starts readDisc on its own thread and lets mixInto take from the ring once some
 * sound is buffered. Position is not stored while playing: it comes from the start sector and the
 * frames mixInto has taken. Each change of state goes through halt, which leaves no reader and an
 * empty ring, so the next play may set the shared fields freely.
 */
#include "sound/devices/CdDevice.h"

#include "sound/engine/AudioEngine.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace orvante {

namespace {
constexpr qint64 RingFrames = qint64{1} << 18; // about 6 seconds
constexpr int SectorsPerRead = 25;
constexpr auto PrefillTimeout = std::chrono::seconds(2);

// Refuses quoted words, so "3" in quotes is not taken as a number.
bool readNumber(const MciWord& word, qint64* value) {
    bool ok = false;
    *value = word.text.toLongLong(&ok);
    return ok && !word.quoted;
}
} // namespace

CdDevice::CdDevice(AudioEngine& engine) : m_engine(engine), m_ring(RingFrames) {}

CdDevice::~CdDevice() {
    close();
}

// Ok does not promise a disc: an empty drive opens too, and play then answers NoMedia.
MciResult CdDevice::openDisc() {
    close();
    if (!m_disc.open())
        return MciError::NoMedia;
    m_stoppedSector = m_disc.hasDisc() ? m_disc.tracks().front().startSector : 0;
    return MciError::Ok;
}

const CdDisc::Track* CdDevice::trackNumbered(int number) const {
    for (const CdDisc::Track& track : m_disc.tracks())
        if (track.number == number)
            return &track;
    return nullptr;
}

qint64 CdDevice::currentSector() const {
    if (!m_playing.load())
        return m_stoppedSector;
    // Whole sectors only: at 588 frames to a sector, a start at 1000 with 6000 frames taken gives
    // 1010, and a later resume repeats the part of that sector already heard.
    return m_startSector + m_consumed.load() / CdDisc::FramesPerSector;
}

void CdDevice::halt() {
    // Taken before m_playing is cleared, since afterwards currentSector would return the old
    // m_stoppedSector.
    const qint64 sector = currentSector();
    m_playing.store(false);
    // After this no render is still inside mixInto, and after the join nothing writes, so the ring
    // can be reset with neither side using it.
    m_engine.waitForRenderPass();
    m_stopReading.store(true);
    if (m_reader.joinable())
        m_reader.join();
    m_stopReading.store(false);
    m_ring.reset();
    m_stoppedSector = sector;
}

MciResult CdDevice::play(std::optional<qint64> fromMs, std::optional<qint64> toMs) {
    if (!m_disc.hasDisc())
        return MciError::NoMedia;
    if (!m_disc.hasAudio())
        return MciError::NoAudioTracks;
    const qint64 first = m_disc.tracks().front().startSector;
    const qint64 leadOut = m_disc.leadOutSector();
    qint64 from = fromMs ? CdDisc::msToSector(*fromMs) : currentSector();
    const qint64 to = toMs ? CdDisc::msToSector(*toMs) : leadOut;
    // Checked before halt, so a refused request leaves the current playback running.
    if (from < first || from > leadOut || to < from || to > leadOut)
        return MciError::BadParameter;
    halt();
    // A plain play after the disc ran to its end starts over; an explicit start at the lead-out is
    // kept and plays nothing.
    if (!fromMs && from >= leadOut)
        from = first;
    m_startSector = from;
    m_stoppedSector = from;
    m_consumed.store(0);
    // Must be cleared before the thread starts: left true, it would end the wait below at once;
    // cleared later, it could wipe out a short read's finish.
    m_readerDone.store(false);
    m_reader = std::thread([this, from, to] { readDisc(from, to); });
    // Like a drive spinning up: wait (briefly) until some sound is buffered.
    const qint64 want = std::min(RingFrames / 2, (to - from) * CdDisc::FramesPerSector);
    const auto deadline = std::chrono::steady_clock::now() + PrefillTimeout;
    while (m_ring.available() < want && !m_readerDone.load() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_playing.store(true);
    return MciError::Ok;
}

void CdDevice::readDisc(qint64 from, qint64 to) {
    std::vector<float> buffer(static_cast<std::size_t>(SectorsPerRead) * CdDisc::FramesPerSector *
                              2);
    qint64 sector = from;
    while (sector < to && !m_stopReading.load()) {
        const CdDisc::Track* track = m_disc.trackAt(sector);
        // Reads stop at the track's end, so one never runs from sound into data. With 30 sectors
        // left, it reads 25, then 5.
        const qint64 trackEnd = std::min(to, m_disc.trackEnd(sector));
        if (!track || !track->audio) {
            sector = trackEnd; // data tracks are not sound
            continue;
        }
        const int count = static_cast<int>(std::min<qint64>(SectorsPerRead, trackEnd - sector));
        const qint64 frames = qint64{count} * CdDisc::FramesPerSector;
        // Waits for room for the whole read, so the write below loses nothing; the short sleep
        // lets halt's stop flag be seen soon.
        if (m_ring.space() < frames) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // An unreadable stretch becomes silence of equal length, which keeps the position in step
        // with the disc.
        if (!m_disc.readAudio(sector, count, buffer.data()))
            std::fill(buffer.begin(), buffer.begin() + frames * 2, 0.0f);
        m_ring.write(buffer.data(), frames);
        sector += count;
    }
    m_readerDone.store(true);
}

MciResult CdDevice::stop() {
    halt();
    return MciError::Ok;
}

MciResult CdDevice::status(const QList<MciWord>& item, QString* reply) {
    const auto is = [&](std::initializer_list<const char*> words) {
        if (static_cast<std::size_t>(item.size()) < words.size())
            return false;
        qsizetype i = 0;
        for (const char* word : words)
            if (!item[i++].is(word))
                return false;
        return true;
    };
    // m_playing stays true when the disc runs out, so the end shows as a finished reader with an
    // empty ring.
    if (item.size() == 1 && is({"mode"})) {
        *reply = !m_disc.hasDisc() ? QStringLiteral("not ready")
                 : m_playing.load() && !(m_readerDone.load() && m_ring.available() == 0)
                     ? QStringLiteral("playing")
                     : QStringLiteral("stopped");
        return MciError::Ok;
    }
    if (item.size() == 2 && is({"media", "present"})) {
        *reply = m_disc.hasDisc() ? QStringLiteral("true") : QStringLiteral("false");
        return MciError::Ok;
    }
    if (!m_disc.hasDisc())
        return MciError::NoMedia;
    const qint64 first = m_disc.tracks().front().startSector;
    qint64 number = 0;
    if (item.size() == 2 && is({"current", "track"})) {
        *reply = QString::number(m_disc.trackAt(currentSector())->number);
    } else if (item.size() == 3 && is({"number", "of", "tracks"})) {
        *reply = QString::number(m_disc.tracks().size());
    } else if (item.size() == 1 && is({"position"})) {
        *reply = QString::number(CdDisc::sectorToMs(currentSector()));
    } else if (item.size() == 1 && is({"length"})) {
        *reply =
            QString::number((m_disc.leadOutSector() - first) * 1000 / CdDisc::SectorsPerSecond);
    } else if (item.size() == 3 && (is({"position", "track"}) || is({"length", "track"})) &&
               readNumber(item[2], &number)) {
        // The range is tested before the cast to int, so a huge number cannot wrap round to a real
        // track.
        const CdDisc::Track* track =
            number > 0 && number < 100 ? trackNumbered(static_cast<int>(number)) : nullptr;
        if (!track)
            return MciError::BadParameter;
        if (item[0].is("position"))
            *reply = QString::number(CdDisc::sectorToMs(track->startSector));
        else
            *reply = QString::number((m_disc.trackEnd(track->startSector) - track->startSector) *
                                     1000 / CdDisc::SectorsPerSecond);
    } else {
        return MciError::BadParameter;
    }
    return MciError::Ok;
}

void CdDevice::close() {
    // The reader uses m_disc, so it must be joined before the disc is closed.
    halt();
    m_disc.close();
    m_stoppedSector = 0;
}

void CdDevice::mixInto(float* stereo, int frames, qint64) {
    if (!m_playing.load(std::memory_order_acquire))
        return;
    const qint64 got = m_ring.mixOut(stereo, frames);
    // Counts just the frames the ring gave, so the position stands still while the reader lags.
    m_consumed.fetch_add(got, std::memory_order_relaxed);
}

} // namespace orvante
