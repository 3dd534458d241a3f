#pragma once

#include "media/MediaControl.h"

#include <QString>

namespace orvante {

// Why a recording could not be saved under `fileName`, in words a user can act on: a missing
// folder, a folder that cannot be written to, a name that is a folder, nothing recorded, or the
// media layer's own text for its result.
QString SaveFailureReason(const QString& fileName, MciResult result, const QString& reply);

// The message shown when the save fails: the file's name and the reason.
QString SaveFailureMessage(const QString& fileName, MciResult result, const QString& reply);

// The message shown when a recording cannot start because its file cannot be written there.
QString StartFailureMessage(const QString& fileName, MciResult result, const QString& reply);

// The message shown when a recording stopped early because its file could not grow: the file's
// name, the reason, and that what came before is kept.
QString CutShortMessage(const QString& fileName, const QString& reason);

} // namespace orvante
