#include "sound/audiofiles/FilePlacement.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace orvante {

namespace {

// Whether a failed fsync only says the file system has nothing to sync (a pipe, a virtual file
// system): there is nothing more to be done for such a file.
bool cannotSync(int error) {
    return error == EINVAL || error == EROFS || error == ENOTSUP;
}

bool syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = SyncToDisk(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

QString folderOf(const QString& file) {
    return QFileInfo(file).absolutePath();
}

bool renameFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

bool SyncToDisk(int fd) {
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0 || cannotSync(errno);
}

bool SyncFileToDisk(const QString& path) {
    return syncPath(path, O_RDONLY);
}

bool SyncFolder(const QString& folder) {
    return syncPath(folder, O_RDONLY | O_DIRECTORY);
}

bool MoveFileIntoPlace(const QString& from, const QString& target, const QString& beside) {
    // The contents first: a rename the disk keeps must never name a file whose data it lost.
    if (!SyncFileToDisk(from)) {
        return false;
    }
    if (renameFile(from, target)) {
        // The rename itself is an entry of the folder (of both, when it moved between them).
        SyncFolder(folderOf(target));
        if (folderOf(from) != folderOf(target)) {
            SyncFolder(folderOf(from));
        }
        return true;
    }
    if (errno != EXDEV) {
        return false;
    }
    QFile::remove(beside);
    if (!QFile::copy(from, beside) || !SyncFileToDisk(beside) || !renameFile(beside, target)) {
        const int error = errno;
        QFile::remove(beside);
        errno = error;
        return false;
    }
    SyncFolder(folderOf(target));
    QFile::remove(from);
    return true;
}

} // namespace orvante
