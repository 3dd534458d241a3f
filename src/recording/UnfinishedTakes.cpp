/*
 * Keeps a list of file names in a UTF-8 text file, one name to a line. Each change reads the whole
 * list, alters it and writes it back, so nothing is held in memory between calls. An empty list is
 * stored as no file at all.
 */
#include "recording/UnfinishedTakes.h"

#include "files/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace orvante {

UnfinishedTakes::UnfinishedTakes(QString listFile) : m_listFile(std::move(listFile)) {}

QString UnfinishedTakes::defaultListFile() {
    return userStateFolder() + QStringLiteral("/unfinished-takes");
}

// A file that cannot be opened reads as an empty list. "a\nb\n" splits into "a", "b" and an empty
// piece, which is dropped.
QStringList UnfinishedTakes::read() const {
    QFile file(m_listFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QStringList files;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty()) {
            files.append(QString::fromUtf8(line));
        }
    }
    return files;
}

void UnfinishedTakes::write(const QStringList& files) const {
    if (files.isEmpty()) {
        QFile::remove(m_listFile);
        return;
    }
    QDir().mkpath(QFileInfo(m_listFile).absolutePath());
    // Written aside and renamed over the list, without waiting for the disk: the window's
    // thread writes it as a recording starts.
    const QString aside = m_listFile + QStringLiteral(".new");
    QFile file(aside);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        return; // only the notice after a crash is lost
    }
    for (const QString& name : files) {
        file.write(name.toUtf8() + '\n');
    }
    file.close();
    // On POSIX systems rename replaces the old list in one step, so a reader finds either the old
    // list or the new one, not half of one. On failure the old list stays.
    if (file.error() != QFileDevice::NoError ||
        std::rename(QFile::encodeName(aside).constData(),
                    QFile::encodeName(m_listFile).constData()) != 0) {
        QFile::remove(aside);
    }
}

// An empty name or one already listed leaves the file untouched.
void UnfinishedTakes::add(const QString& file) {
    QStringList files = read();
    if (!file.isEmpty() && !files.contains(file)) {
        files.append(file);
        write(files);
    }
}

void UnfinishedTakes::remove(const QString& file) {
    QStringList files = read();
    if (files.removeAll(file) > 0) {
        write(files);
    }
}

QStringList UnfinishedTakes::takeLeftOvers() {
    QStringList left;
    for (const QString& name : read()) {
        if (QFileInfo(name).isFile()) {
            left.append(name);
        }
    }
    // Clears the whole list, including names whose files are gone.
    write({});
    return left;
}

QString UnfinishedTakes::notice(const QStringList& files) {
    return QStringLiteral("A recording was cut off when the program last ended. Everything "
                          "recorded until shortly before is in\n%1\n\nIt plays as it is; rename "
                          "or move it to keep it.")
        .arg(files.join(QLatin1Char('\n')));
}

} // namespace orvante
