/*
 * Works with two forms of a file name: upper-cased text for display and checks, and a path spelled
 * as the disk has it. realNameFor prefers the name picked in a list and otherwise calls
 * resolveRealPath, which walks down from the root and asks matchIgnoringCase only about parts that
 * do not exist as written. Nothing is remembered between calls, so answers follow the folders'
 * current contents.
 */
#include "files/FileNameCase.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace orvante {

QString trimSpaces(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' ')) {
        ++first;
    }
    while (last > first && text.at(last - 1) == QLatin1Char(' ')) {
        --last;
    }
    return text.mid(first, last - first);
}

QString shownFileName(const QString& text) {
    return trimSpaces(trimSpaces(text).toUpper());
}

bool hasScoreEnding(const QString& shownName) {
    const QString ending = trimSpaces(shownName).right(4);
    return ending == QLatin1String(".sng") || ending == QLatin1String(".SNG");
}

bool isScoreKind(const QString& shownName) {
    // The comparison is case-sensitive, so the name must already have been through shownFileName.
    return shownName.right(3) == QLatin1String("SNG");
}

namespace {

// The one entry of the folder whose name equals the part ignoring case, or "" when none or
// several do.
QString matchIgnoringCase(const QString& folder, const QString& part) {
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
    QString found;
    for (const QString& entry : entries) {
        if (entry.compare(part, Qt::CaseInsensitive) == 0) {
            // With both "tune.sng" and "Tune.sng" present, "TUNE.SNG" names neither for certain,
            // so no match is reported.
            if (!found.isEmpty()) {
                return {};
            }
            found = entry;
        }
    }
    return found;
}

} // namespace

QString resolveRealPath(const QString& path) {
    const QString text = trimSpaces(path);
    if (text.isEmpty()) {
        return {};
    }
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(text));
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved = QStringLiteral("/");
    bool matching = true;
    for (const QString& part : parts) {
        QString name = part;
        if (matching && !QFileInfo::exists(QDir(resolved).filePath(part))) {
            const QString match = matchIgnoringCase(resolved, part);
            if (match.isEmpty()) {
                // Nothing below a missing part can be looked up, so the remaining parts skip the
                // disk.
                matching = false;
            } else {
                name = match;
            }
        }
        resolved = QDir(resolved).filePath(name);
    }
    return resolved;
}

QString realNameFor(const QString& text, const QString& hint) {
    // Where two files differ only in case, the hint still settles which one was picked.
    if (!hint.isEmpty() && shownFileName(text) == shownFileName(hint)) {
        return hint;
    }
    return resolveRealPath(text);
}

} // namespace orvante
