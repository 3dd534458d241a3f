#include "recording/RecordingFileName.h"

#include "files/FileNameCase.h"

#include <QDir>

namespace orvante {

bool IsWavFileName(const QString& fileNameText) {
    const QString name = trimSpaces(fileNameText);
    return name.endsWith(QLatin1String(".wav")) || name.endsWith(QLatin1String(".WAV"));
}

std::optional<QString> DefaultRecordingName(const QString& fileNameText,
                                            const QString& currentDir) {
    const QString name = trimSpaces(fileNameText);
    if (name.size() <= 3) {
        const QString folder =
            currentDir.endsWith(QLatin1Char('/')) ? currentDir : currentDir + QLatin1Char('/');
        return folder + QStringLiteral("ORVANTE.WAV");
    }
    if (IsWavFileName(name)) {
        return std::nullopt;
    }
    return name.left(name.size() - 3) + QStringLiteral("WAV");
}

QString InitialRecordingName() {
    return QDir::homePath() + QStringLiteral("/Test.wav");
}

} // namespace orvante
