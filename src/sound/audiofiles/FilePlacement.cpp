#include "sound/audiofiles/FilePlacement.h"

#include <QFile>
#include <cerrno>
#include <cstdio>

namespace orvante {

bool MoveFileIntoPlace(const QString& from, const QString& target, const QString& beside) {
    const QByteArray to = QFile::encodeName(target);
    if (std::rename(QFile::encodeName(from).constData(), to.constData()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    QFile::remove(beside);
    if (!QFile::copy(from, beside) ||
        std::rename(QFile::encodeName(beside).constData(), to.constData()) != 0) {
        QFile::remove(beside);
        return false;
    }
    QFile::remove(from);
    return true;
}

} // namespace orvante
