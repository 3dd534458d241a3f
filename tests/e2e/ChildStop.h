#pragma once

#include <sys/types.h>

namespace orvante::e2e {

// Ends a server the test started with fork and exec: SIGTERM, and SIGKILL when it has not
// ended within five seconds; reaped either way, so no zombie is left behind.
void StopChild(pid_t pid);

} // namespace orvante::e2e
