#pragma once

#include <QDir>
#include <QString>
#include <QUrl>

namespace orvante {

// Fixed texts and settings of the program, kept in one place.
struct AppInfo {
    // Title of every message box.
    static QString title() { return QStringLiteral("ORVANTE"); }
    static QString mainCaption() {
        return QStringLiteral("ORVANTE  Recording Studio  V 1.1  by brisal");
    }
    static QString startCaption() { return QStringLiteral("ORVANTE V 1.1"); }
    // The name of the desktop entry (org.orvante.Orvante.desktop) without ".desktop": the
    // windows' app id on Wayland, by which the desktop shows the program's name and icon.
    static QString desktopFileName() { return QStringLiteral("org.orvante.Orvante"); }
    // The page the start window's links and Help > "brisal Homepage" open: the documentation
    // installed with the program's files (the current folder from start-up on), for as long as
    // there is no public address.
    static QString homepage() {
        return QUrl::fromLocalFile(
                   QDir::current().absoluteFilePath(QStringLiteral("doc/index.html")))
            .toString();
    }
    static QString introSoundFile() { return QStringLiteral("BEETH5.WAV"); }
    static QString instrumentFile() { return QStringLiteral("instrmid.txt"); }
};

} // namespace orvante
