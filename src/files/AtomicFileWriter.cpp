#include "files/AtomicFileWriter.h"

#include "sound/audiofiles/FilePlacement.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace orvante {

WriteOutcome writeFileAtomically(const QString& path, const QByteArray& bytes) {
    return writeFileAtomically(
        path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

WriteOutcome writeFileAtomically(const QString& path,
                                 const std::function<bool(QIODevice& file)>& write) {
    if (QFileInfo(path).isDir()) {
        return {false, QStringLiteral("a folder of that name is in the way")};
    }
    // No direct-write fallback: a folder that cannot take the new file is a failure, never a
    // reason to overwrite the old file in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        return {false, file.errorString()};
    }
    if (!write(file) || !file.flush()) {
        const QString error = file.errorString();
        return {false, error}; // the new file goes with the unfinished QSaveFile
    }
    // The contents reach the disk before the new file takes the name.
    if (!SyncToDisk(file.handle())) {
        return {false, QString::fromLocal8Bit(std::strerror(errno))};
    }
    if (!file.commit()) {
        return {false, file.errorString()};
    }
    // The rename is the folder's: once that is on the disk, so is the new file under its name.
    SyncFolder(QFileInfo(path).absolutePath());
    return {true, {}};
}

} // namespace orvante
