#pragma once

#include "look/ArtPicture.h"

#include <QHash>
#include <QString>

namespace orvante {

// The program's artwork: SVG drawings in the "art" folder beside the program, loaded once
// each. A drawing that is missing or unreadable gives an empty picture; nothing fails.
class Artwork {
public:
    explicit Artwork(QString folder);

    // `name` without the ".svg" extension, e.g. "toolbar-open".
    ArtPicture picture(const QString& name);

    const QString& folder() const { return m_folder; }

    // The art folder beside the running program (or in the current folder, which start-up
    // makes the program's folder).
    static QString defaultFolder();

private:
    QString m_folder;
    QHash<QString, ArtPicture> m_cache;
};

} // namespace orvante
