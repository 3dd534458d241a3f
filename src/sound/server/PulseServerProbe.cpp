/*
 * Judges by environment variables and the usual socket path alone, without connecting, so a socket
 * left behind still counts as a server.
 */
#include "sound/server/PulseServerProbe.h"

#include <QFileInfo>
#include <QString>

namespace orvante {

bool PulseServerMayExist() {
    const QString driver = qEnvironmentVariable("SDL_AUDIODRIVER");
    if (!driver.isEmpty() && driver != QStringLiteral("pulseaudio") &&
        driver != QStringLiteral("pulse"))
        return false;
    // A named server may be remote, so no local socket is required.
    if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/pulse/native"));
}

} // namespace orvante
