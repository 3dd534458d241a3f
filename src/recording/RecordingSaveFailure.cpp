/*
 * Words the messages for recordings that cannot start, cannot be saved or end early. The reason
 * comes from the state of the disk at the time of asking where that explains the failure, and
 * otherwise from the device's result and reply.
 */
#include "recording/RecordingSaveFailure.h"

#include <QFileInfo>

namespace orvante {

QString SaveFailureReason(const QString& fileName, MciResult result, const QString& reply) {
    if (result == MciError::NothingRecorded) {
        return QStringLiteral("Nothing was recorded.");
    }
    // The disk is examined before the result code is used, so a missing folder is named as such
    // even when the result is WriteFailed.
    const QFileInfo file(fileName);
    const QFileInfo folder(file.absolutePath());
    if (file.isDir()) {
        return QStringLiteral("The name is that of a folder.");
    }
    if (!folder.exists() || !folder.isDir()) {
        return QStringLiteral("The folder %1 does not exist.").arg(folder.absoluteFilePath());
    }
    // A new file needs only a writable folder; an existing one must be writable too.
    if (!folder.isWritable() || (file.exists() && !file.isWritable())) {
        return QStringLiteral("There is no permission to write there.");
    }
    if (result == MciError::WriteFailed) {
        return QStringLiteral("The file could not be written completely (the disk may be full).");
    }
    return reply.isEmpty() ? MciResultText(result) : reply;
}

QString SaveFailureMessage(const QString& fileName, MciResult result, const QString& reply) {
    // Both texts go in with one arg() call, so a file name such as "take%2.wav" is not itself
    // filled in.
    return QStringLiteral("The recording could not be saved as\n%1\n\n%2\nThe recording has "
                          "been discarded; nothing was written.")
        .arg(fileName, SaveFailureReason(fileName, result, reply));
}

QString StartFailureMessage(const QString& fileName, MciResult result, const QString& reply) {
    return QStringLiteral("The recording cannot start: it cannot be written as\n%1\n\n%2")
        .arg(fileName, SaveFailureReason(fileName, result, reply));
}

QString CutShortMessage(const QString& fileName, const QString& reason) {
    return QStringLiteral("The recording stopped early: its file could not grow.\n%1\n\n%2\n"
                          "Everything recorded until then is saved in it.")
        .arg(fileName, reason.isEmpty() ? MciResultText(MciError::CutShort) : reason);
}

} // namespace orvante
