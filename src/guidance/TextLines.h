#pragma once

#include <QString>
#include <QStringList>

namespace orvante {

// The built-in texts are lines joined with CR LF.
inline QString joinTextLines(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n"));
}

// The dividing line between sections of the help texts.
inline QString dividingLine() {
    return QString(44, QLatin1Char('-'));
}

} // namespace orvante
