#pragma once

#include <QColor>
#include <QFont>
#include <cstdint>

namespace orvante {

// &H00BBGGRR (blue, green, red bytes from the left, as the window layout writes colours) to a
// colour.
inline QColor colourOfBgr(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                  static_cast<int>((bgr >> 16) & 0xFFu));
}

// The small face of the staff labels and beat boxes.
QFont staffSmallFont(double pointSize);

} // namespace orvante
