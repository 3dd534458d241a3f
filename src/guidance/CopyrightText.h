#pragma once

#include <QString>

namespace orvante {

// The one-line copyright notice (the help text ends with it).
QString CopyrightLine();

// The copyright notice and licence terms shown by Help > Copyright.
QString BuildCopyrightText();

} // namespace orvante
