/*
 * Reads a score file into memory in full and only then passes the bytes to loadScoreFromBytes, the
 * first step that changes the document. Refusals before that point leave through fail, which pairs
 * the result with a reason if the caller gave somewhere to put it.
 */
#include "files/ScoreFileReader.h"

#include <QFile>
#include <QFileInfo>

namespace orvante {

namespace {

ScoreLoadResult fail(ScoreLoadResult result, const QString& why, QString* error) {
    if (error != nullptr) {
        *error = why;
    }
    return result;
}

} // namespace

ScoreLoadResult loadScoreFileAt(ScoreDocument& document, const QString& realName, QString* error) {
    // Only plain files: a pipe or a device could block or never end.
    const QFileInfo info(realName);
    if (info.isDir()) {
        return fail(ScoreLoadResult::OpenFailed, QStringLiteral("it is a folder"), error);
    }
    // A missing name passes this test, so that open fails below and supplies the system's own
    // reason.
    if (info.exists() && !info.isFile()) {
        return fail(ScoreLoadResult::OpenFailed, QStringLiteral("it is not a plain file"), error);
    }
    QFile file(realName);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(ScoreLoadResult::OpenFailed, file.errorString(), error);
    }
    const QString tooLarge = QStringLiteral("the file is too large for a score");
    if (!file.isSequential() && file.size() > kMaxScoreFileBytes) {
        return fail(ScoreLoadResult::TooLarge, tooLarge, error);
    }
    // Read in pieces, so a stream without a known size cannot grow past the limit.
    QByteArray bytes;
    constexpr qint64 kPiece = 1 << 16;
    for (;;) {
        const QByteArray piece = file.read(kPiece);
        // An empty piece can mean the end or a failure, so the error is checked first; otherwise a
        // broken read would load as a complete file.
        if (file.error() != QFileDevice::NoError) {
            return fail(ScoreLoadResult::ReadFailed, file.errorString(), error);
        }
        if (piece.isEmpty()) {
            break;
        }
        bytes += piece;
        if (bytes.size() > kMaxScoreFileBytes) {
            return fail(ScoreLoadResult::TooLarge, tooLarge, error);
        }
    }
    file.close();
    return loadScoreFromBytes(document, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace orvante
