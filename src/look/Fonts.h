#pragma once

#include <QFont>
#include <QString>

namespace orvante {

// Fonts of the window layout by their layout names, mapped to close equivalents that
// Debian's font packages provide ("Times New Roman" -> Liberation Serif, "MS Sans Serif" and
// "Arial" -> Liberation Sans, "Small Fonts" -> DejaVu Sans, ...).
QFont layoutFont(const QString& layoutName, double pointSize, bool bold = false);

// The family that stands in for a layout font name.
QString mappedFamily(const QString& layoutName);

} // namespace orvante
