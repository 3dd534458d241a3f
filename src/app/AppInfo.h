#pragma once

#include <QString>

namespace orvante {

// Fixed texts and settings of the program, kept in one place.
struct AppInfo {
    // Title of every message box.
    static QString title() { return QStringLiteral("ORVANTE"); }
    static QString mainCaption() {
        return QStringLiteral("ORVANTE  Recording Studio  V 1.1  by brisal");
    }
    static QString startCaption() { return QStringLiteral("ORVANTE V 1.1"); }
    // The maker's homepage, opened by the start window's links and the Help menu.
    static QString homepage() { return QStringLiteral("https://orvante.invalid/"); }
    static QString introSoundFile() { return QStringLiteral("BEETH5.WAV"); }
    static QString instrumentFile() { return QStringLiteral("instrmid.txt"); }
};

} // namespace orvante
