#include "app/BusAutolaunch.h"

#include <QStandardPaths>
#include <cstdlib>
#include <unistd.h>

namespace orvante {

namespace {

// Where the message-bus library looks for its launcher: its own folder, then the search path.
bool launcherInstalled(const char* launcher) {
    return ::access(launcher, X_OK) == 0 ||
           !QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty();
}

bool userBusExists() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

} // namespace

std::string FutileBusAutolaunchAddress(const char* sessionBusAddress, bool userBusExists,
                                       bool launcherExists) {
    if ((sessionBusAddress && *sessionBusAddress) || userBusExists || launcherExists)
        return {};
    // Not an address any transport accepts: a connection fails at once, with no fork.
    return "disabled:";
}

void AvoidFutileBusAutolaunch(const char* launcher) {
    const std::string address = FutileBusAutolaunchAddress(
        std::getenv("DBUS_SESSION_BUS_ADDRESS"), userBusExists(), launcherInstalled(launcher));
    if (!address.empty())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

} // namespace orvante
