#pragma once

#include <QString>

namespace orvante {

// Moves a finished file onto `target` in one step, replacing a file of that name only then.
// Across file systems the file is first copied to `beside` (in the target's folder) and renamed
// from there. The move survives a power cut right after it: the file's contents reach the disk
// before the rename, and the target's folder after it. False when it could not be done (errno
// says why); the target is then as it was.
bool MoveFileIntoPlace(const QString& from, const QString& target, const QString& beside);

// Flushes what was written to the file at `path` to the disk. A file system that cannot sync
// counts as done. False (errno says why) when the disk did not take it.
bool SyncFileToDisk(const QString& path);
// The same for an open file descriptor.
bool SyncToDisk(int fd);

// Makes the entries of `folder` (a file renamed, made or removed there) durable. A file system
// that cannot sync a folder counts as done. False (errno says why) when it could not be done.
bool SyncFolder(const QString& folder);

} // namespace orvante
