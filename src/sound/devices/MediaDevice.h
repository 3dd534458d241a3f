#pragma once

#include "media/MciCommandText.h"
#include "media/MediaControl.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace orvante {

// One media device behind an alias. Positions and lengths are in milliseconds. All calls come
// from the control thread; the device talks to the audio thread without locks.
class MediaDevice {
public:
    virtual ~MediaDevice() = default;

    virtual MciResult play(std::optional<qint64> fromMs, std::optional<qint64> toMs) {
        (void)fromMs;
        (void)toMs;
        return MciError::NotSupported;
    }
    virtual MciResult stop() = 0;
    virtual MciResult pause() { return MciError::NotSupported; }
    virtual MciResult resume() { return MciError::NotSupported; }
    // Records, starting afresh when `overwrite` is set; `intoFile`, when given, is the file the
    // recording will be saved as, so it can grow beside it.
    virtual MciResult record(bool overwrite, const QString& intoFile) {
        (void)overwrite;
        (void)intoFile;
        return MciError::NotSupported;
    }
    virtual MciResult save(const QString& fileName) {
        (void)fileName;
        return MciError::NotSupported;
    }
    // "set" items other than the time format, as name/value pairs of one command.
    virtual MciResult setItems(const std::vector<std::pair<QString, qint64>>& items) {
        (void)items;
        return MciError::NotSupported;
    }
    // Answers "status <alias> <item...>"; words are the item's words.
    virtual MciResult status(const QList<MciWord>& item, QString* reply) = 0;
    // Releases everything the device holds; it can then be opened again.
    virtual void close() = 0;
};

// Milliseconds and engine frames.
qint64 MsToFrames(qint64 ms);
qint64 FramesToMs(qint64 frames);

} // namespace orvante
