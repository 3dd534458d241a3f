#pragma once

#include <QString>

namespace orvante {

// The help text shown by Help > Help File, built afresh on every call.
QString BuildHelpText();

} // namespace orvante
