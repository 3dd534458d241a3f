#include "midi/InstrumentList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace orvante {

// Reads instrument names line by line; blank lines stay in the list, because a name's index is its
// program number.
QStringList LoadInstrumentNames(const QString& folder) {
    QString dir = folder;
    // applicationDirPath needs an application object, so without one the current directory is
    // used.
    if (dir.isEmpty())
        dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                           : QDir::currentPath();
    QFile file(QDir(dir).filePath(QStringLiteral("instrmid.txt")));
    QStringList names;
    if (!file.open(QIODevice::ReadOnly))
        return names;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        names.append(QString::fromLocal8Bit(line));
    }
    return names;
}

} // namespace orvante
