#pragma once

#include <QString>
#include <QStringList>

namespace orvante {

// The lines of "instrmid.txt" in the given folder (the program's folder by default), without
// their line ends; line 1 names program 0. A missing or unreadable file gives an empty list.
QStringList LoadInstrumentNames(const QString& folder = QString());

} // namespace orvante
