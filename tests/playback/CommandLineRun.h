#pragma once

#include <QString>
#include <QStringList>

class QTemporaryDir;

namespace orvante::test {

// Writes a score file: one line per column, "row1,beat,row2,beat,...", then two empty lines.
QString WriteScoreFile(const QTemporaryDir& dir, const QString& name, const QStringList& columns);

// Runs "orvante ARGUMENTS..." as main() would; returns the exit code.
int RunCommandLine(const QStringList& arguments);

} // namespace orvante::test
