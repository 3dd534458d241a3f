/*
 * Builds a font whose style hint steers substitution when DejaVu Sans is absent.
 */
#include "staff/ui/StaffPalette.h"

namespace orvante {

QFont staffSmallFont(double pointSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace orvante
