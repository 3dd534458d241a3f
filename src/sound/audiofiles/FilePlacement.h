#pragma once

#include <QString>

namespace orvante {

// Moves a finished file onto `target` in one step, replacing a file of that name only then.
// Across file systems the file is first copied to `beside` (in the target's folder) and renamed
// from there. False when it could not be done; the target is then as it was.
bool MoveFileIntoPlace(const QString& from, const QString& target, const QString& beside);

} // namespace orvante
