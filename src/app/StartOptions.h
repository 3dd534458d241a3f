#pragma once

#include <QString>
#include <QStringList>

namespace orvante {

// The program's command line.
struct StartOptions {
    int startWaitMs = 5000; // how long the start window stays; 0 skips the wait
    bool ok = true;         // false: the line was wrong, `message` says why
    bool exitNow = false;   // --help or --version was answered
    QString message;
    // A file named on the command line (a score to open, or a WAV or MIDI file to name for Play
    // and Record), as an absolute path; empty when none was named.
    QString openFile;
    // Further files named after the first: only one opens.
    QStringList ignoredFiles;

    // Relative file names are taken from startFolder, the folder the program was started from
    // (the program later makes its own folder the current one).
    static StartOptions parse(const QStringList& arguments, const QString& startFolder);
    // The same from the current folder.
    static StartOptions parse(const QStringList& arguments);
};

} // namespace orvante
