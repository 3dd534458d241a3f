#include "app/BusAutolaunch.h"

#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace orvante {

namespace {

bool isExecutable(const std::string& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

// Where the message-bus library looks for its launcher: its own folder, then the search path.
bool launcherInstalled() {
    if (isExecutable("/usr/bin/dbus-launch"))
        return true;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && isExecutable(folder + "/dbus-launch"))
            return true;
    }
    return false;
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

void AvoidFutileBusAutolaunch() {
    const std::string address = FutileBusAutolaunchAddress(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                                                           userBusExists(), launcherInstalled());
    if (!address.empty())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

} // namespace orvante
