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

    static StartOptions parse(const QStringList& arguments);
};

} // namespace orvante
