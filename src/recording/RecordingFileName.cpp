#include "recording/RecordingFileName.h"

#include <QDir>

namespace orvante {

QString TrimSpaces(const QString& text) {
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

bool IsWavFileName(const QString& fileNameText) {
    const QString name = TrimSpaces(fileNameText);
    return name.endsWith(QLatin1String(".wav")) || name.endsWith(QLatin1String(".WAV"));
}

std::optional<QString> DefaultRecordingName(const QString& fileNameText,
                                            const QString& currentDir) {
    const QString name = TrimSpaces(fileNameText);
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
