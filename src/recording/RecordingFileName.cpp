/*
 * Forms the file name a recording gets by default from the text of the file-name box, and then
 * matches its folder to the disk. Only the folder step looks at the disk; the others work on text
 * alone.
 */
#include "recording/RecordingFileName.h"

#include "files/FileNameCase.h"

#include <QDir>
#include <QFileInfo>

namespace orvante {

bool IsWavFileName(const QString& fileNameText) {
    const QString name = trimSpaces(fileNameText);
    return name.endsWith(QLatin1String(".wav")) || name.endsWith(QLatin1String(".WAV"));
}

std::optional<QString> DefaultRecordingName(const QString& fileNameText,
                                            const QString& currentDir) {
    const QString name = trimSpaces(fileNameText);
    if (name.size() <= 3) {
        // A folder that already ends in a slash gets no second one: "/" gives "/ORVANTE.WAV".
        const QString folder =
            currentDir.endsWith(QLatin1Char('/')) ? currentDir : currentDir + QLatin1Char('/');
        return folder + QStringLiteral("ORVANTE.WAV");
    }
    if (IsWavFileName(name)) {
        return std::nullopt;
    }
    // A mixed-case ending such as ".Wav" is not taken for a WAV name, so "a.Wav" arrives here and
    // becomes "a.WAV".
    return name.left(name.size() - 3) + QStringLiteral("WAV");
}

QString WithFolderOnDisk(const QString& name) {
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0) {
        return name; // in the current folder, or in the root
    }
    const QString folder = name.left(slash);
    // The spelling as given wins; the lookup that ignores case runs only when no such folder
    // exists.
    if (QFileInfo(folder).isDir()) {
        return name;
    }
    const QString real = resolveRealPath(folder);
    if (!QFileInfo(real).isDir()) {
        return name;
    }
    return QDir(real).filePath(name.mid(slash + 1));
}

QString InitialRecordingName() {
    return QDir::homePath() + QStringLiteral("/Test.wav");
}

} // namespace orvante
