#pragma once

#include "files/ScoreFile.h"

#include <QString>

namespace orvante {

class ScoreDocument;

// Loads the score file at its real name, whatever the case of its ending (the caller has decided
// from the shown name that it is a score file). Reads the file whole first: a file that cannot be
// opened or read, or is larger than kMaxScoreFileBytes, leaves the score as it was, and error
// then says why.
ScoreLoadResult loadScoreFileAt(ScoreDocument& document, const QString& realName,
                                QString* error = nullptr);

} // namespace orvante
