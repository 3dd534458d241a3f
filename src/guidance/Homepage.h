#pragma once

#include <QString>

namespace orvante {

// The maker's homepage: the Help menu and the start window's links open it. Kept here only.
inline QString homepageAddress() {
    return QStringLiteral("https://orvante.invalid/");
}

} // namespace orvante
