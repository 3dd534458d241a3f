/*
 * Finds drawings by name, loads them from the folder on first request and answers later requests
 * from a cache.
 */
#include "look/Artwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSvgRenderer>

namespace orvante {

Artwork::Artwork(QString folder) : m_folder(std::move(folder)) {}

ArtPicture Artwork::picture(const QString& name) {
    if (const auto it = m_cache.constFind(name); it != m_cache.constEnd()) {
        return *it;
    }
    ArtPicture picture;
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".svg"));
    if (QFileInfo::exists(path)) {
        auto renderer = std::make_shared<QSvgRenderer>(path);
        if (renderer->isValid()) {
            // Lets the drawing stretch to fill whatever target rectangle it is painted into.
            renderer->setAspectRatioMode(Qt::IgnoreAspectRatio);
            picture = ArtPicture(std::move(renderer));
        }
    }
    // Empty results are cached too, so a file added after a failed request is not picked up by
    // this object.
    m_cache.insert(name, picture);
    return picture;
}

QString Artwork::defaultFolder() {
    static const QString kArtFolderName = QStringLiteral("art");
    const QString besideProgram =
        QDir(QCoreApplication::applicationDirPath()).filePath(kArtFolderName);
    if (QFileInfo(besideProgram).isDir()) {
        return besideProgram;
    }
    return QDir::current().filePath(kArtFolderName);
}

} // namespace orvante
