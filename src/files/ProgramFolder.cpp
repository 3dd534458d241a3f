/*
 * Decides which folders the program reads its own files from and where the user's files and saved
 * state go. programFolder supplies the running program's directory to programFolderFor, which
 * looks for a marker file there and then in the data folder. userFilesFolder passes that result on
 * to userFilesFolderFor, while userStateFolder depends only on the environment and the home
 * folder.
 */
#include "files/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvante {

namespace {

bool holdsProgramFiles(const QString& folder) {
    return QFileInfo::exists(QDir(folder).filePath(QStringLiteral("instrmid.txt")));
}

} // namespace

QString programFolderFor(const QString& programDir) {
    if (holdsProgramFiles(programDir))
        return QDir::cleanPath(programDir);
    const QString installed =
        QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(ORVANTE_DATA_FROM_BIN)));
    if (holdsProgramFiles(installed))
        return installed;
    // With the marker in neither place, the program's own directory is still returned, so callers
    // get a path but no promise that the files exist.
    return QDir::cleanPath(programDir);
}

QString programFolder() {
    // applicationDirPath needs an application object; without one the current folder stands in.
    const QString programDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return programFolderFor(programDir);
}

QString userFilesFolderFor(const QString& programFolder, const QString& musicFolder) {
    const QFileInfo info(programFolder);
    // The administrator may write anywhere; a folder whose permissions let nobody write to it is
    // still a read-only folder for this purpose.
    constexpr QFileDevice::Permissions kAnyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (info.isDir() && info.isWritable() && info.permissions().testAnyFlags(kAnyWrite))
        return programFolder;
    if (!musicFolder.isEmpty()) {
        QDir().mkpath(musicFolder);
        // Testing the folder itself covers both one that already existed and one just made, so
        // mkpath's result is not needed.
        if (QFileInfo(musicFolder).isDir())
            return musicFolder;
    }
    return QDir::homePath();
}

QString userFilesFolder() {
    return userFilesFolderFor(programFolder(),
                              QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
}

QString userStateFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/orvante");
}

} // namespace orvante
