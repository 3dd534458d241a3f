#include "ChildStop.h"

#include <QElapsedTimer>
#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace orvante::e2e {

namespace {

// Waits for the child to end, at most `timeoutMs`; true when it has.
bool reap(pid_t pid, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (true) {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            return true;
        }
        if (clock.elapsed() >= timeoutMs) {
            return false;
        }
        ::usleep(10000);
    }
}

} // namespace

void StopChild(pid_t pid) {
    ::kill(pid, SIGTERM);
    if (!reap(pid, 5000)) {
        ::kill(pid, SIGKILL);
        reap(pid, 5000);
    }
}

} // namespace orvante::e2e
