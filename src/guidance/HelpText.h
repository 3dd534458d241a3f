#pragma once

#include <QString>

namespace orvante {

// The help text shown by Help > Help File, built afresh on every call. Its closing lines point
// to the maker's homepage at `homepage`.
QString BuildHelpText(const QString& homepage);

} // namespace orvante
