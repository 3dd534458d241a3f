#pragma once

#include <string>

namespace orvante {

// Libraries the program uses (the window system's accessibility and the sound library) connect
// to the desktop's session message bus. When none is named and the user's own bus socket does
// not exist, the message-bus library starts one through a helper program, forking this process
// to run it: with several threads running, such a fork can hang before the helper runs, and the
// thread waiting for its answer waits for ever. Where that helper is not even installed the
// attempt can only fail, so the bus is declared absent at once instead.

// What the session bus address should be set to for the given state: empty to leave it as it is.
std::string FutileBusAutolaunchAddress(const char* sessionBusAddress, bool userBusExists,
                                       bool launcherExists);

// Where the message-bus library looks for its launcher before the search path.
inline constexpr const char* kBusLauncher = "/usr/bin/dbus-launch";

// Applies that to this process's environment. Called first thing in main(), before any thread
// starts (the environment is not changed while others may read it). `launcher` is the library's
// own place for its launcher (tests name another).
void AvoidFutileBusAutolaunch(const char* launcher = kBusLauncher);

} // namespace orvante
