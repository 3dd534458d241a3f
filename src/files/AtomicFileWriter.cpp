#include "files/AtomicFileWriter.h"

#include <QFileInfo>
#include <QSaveFile>

namespace orvante {

WriteOutcome writeFileAtomically(const QString& path, const QByteArray& bytes) {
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
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        return {false, error}; // the new file goes with the unfinished QSaveFile
    }
    if (!file.commit()) {
        return {false, file.errorString()};
    }
    return {true, {}};
}

} // namespace orvante
