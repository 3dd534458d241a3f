#pragma once

#include <QColor>
#include <QtGlobal>

namespace orvante {

// Colours of the window layout are written as &H00BBGGRR&: blue, green, red bytes from the left.
constexpr QRgb bgrToRgb(quint32 bgr) {
    return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

inline QColor bgrColor(quint32 bgr) {
    return QColor::fromRgb(bgrToRgb(bgr));
}

// Colours the shell uses in several places.
inline constexpr quint32 kPanelBlue = 0x00C08000;   // control panel and voice panel
inline constexpr quint32 kWindowGrey = 0x00E0E0E0;  // main window background
inline constexpr quint32 kStaffTeal = 0x00C0C000;   // staff containers
inline constexpr quint32 kBoxCream = 0x00FBFCE0;    // list and text boxes
inline constexpr quint32 kCounterGrey = 0x00D9D7AC; // note counter and note-name box
inline constexpr quint32 kLightYellow = 0x00C0FFFF; // hint labels, message text

} // namespace orvante
