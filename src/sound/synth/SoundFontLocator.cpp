/*
 * Builds an ordered list of SoundFont paths and picks the first usable one, so an unusable path
 * from the environment falls through to the system's files.
 */
#include "sound/synth/SoundFontLocator.h"

#include <QFileInfo>

namespace orvante {

QStringList SoundFontCandidates() {
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("ORVANTE_SOUNDFONT");
    if (!fromEnvironment.isEmpty())
        candidates.append(fromEnvironment);
    candidates.append(QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2"));
    candidates.append(QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"));
    return candidates;
}

QString FindSoundFont(const QStringList& candidates) {
    for (const QString& path : candidates) {
        // Directories and unreadable files are passed over; a relative path is resolved against
        // the working directory.
        const QFileInfo info(path);
        if (info.isFile() && info.isReadable())
            return info.absoluteFilePath();
    }
    return QString();
}

} // namespace orvante
