#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace orvante {

// Writes a whole file so that it is either complete or not there at all: the bytes go into a
// new file in the target's folder, which replaces the target only once it is fully written and
// on the disk; the folder is synced after the rename, so the new file survives a power cut
// right after. On any failure the new file is removed and a file already at the target stays as
// it was; error says why, in the file system's words.
struct WriteOutcome {
    bool ok = false;
    QString error;
};

WriteOutcome writeFileAtomically(const QString& path, const QByteArray& bytes);

// The same with the contents written into the new file by `write`, piece by piece (a large file
// needs no buffer of its size); its false is a failure.
WriteOutcome writeFileAtomically(const QString& path,
                                 const std::function<bool(QIODevice& file)>& write);

} // namespace orvante
