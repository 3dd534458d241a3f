#pragma once

#include <QString>
#include <QStringList>

namespace orvante {

// The recording module's own help text. `formatLabels` are the captions of the recording
// window's format list, in its order; the text lists them one per line.
QString BuildRecordingHelp(const QStringList& formatLabels);

} // namespace orvante
