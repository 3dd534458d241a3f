/*
 * Runs an Xvfb server as a child process and learns through a pipe which display number it took.
 * The constructor forks, passes the pipe's write end to the server as an argument, then reads
 * until a line end, end of file or the timeout. A failure leaves its reason in m_error and m_name
 * empty, which is what isRunning() tests. Both the destructor and a start without a usable number
 * end the child through stop().
 */
#include "VirtualDisplay.h"

#include "ChildStop.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvante::e2e {

VirtualDisplay::VirtualDisplay(int timeoutMs) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("Xvfb is not installed (scripts/bootstrap.sh installs it)");
        return;
    }
    std::array<int, 2> pipeEnds{};
    if (::pipe(pipeEnds.data()) != 0) {
        m_error = QStringLiteral("no pipe for the display number");
        return;
    }
    ::fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);

    // Everything the child needs is prepared before the fork: after it, only exec-safe calls.
    const QByteArray path = program.toLocal8Bit();
    // Unlike the read end, this end gets no close-on-exec flag: the server must inherit it under
    // this number.
    const QByteArray fd = QByteArray::number(pipeEnds[1]);
    const QByteArray screen =
        QByteArray::number(kWidth) + 'x' + QByteArray::number(kHeight) + QByteArrayLiteral("x24");
    // No reset when the last client goes: the program is started and ended several times.
    std::array<const char*, 10> argv{
        path.constData(),   "-displayfd", fd.constData(), "-screen",  "0",
        screen.constData(), "-nolisten",  "tcp",          "-noreset", nullptr};
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died between fork and prctl, the death signal would never come; a changed
        // parent id reveals that.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::execv(argv[0], const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (pid < 0) {
        ::close(pipeEnds[0]);
        m_error = QStringLiteral("cannot start Xvfb");
        return;
    }
    m_pid = pid;

    // The server writes its display number and a line end once it accepts clients.
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    while (!number.endsWith('\n') && clock.elapsed() < timeoutMs) {
        pollfd poller{pipeEnds[0], POLLIN, 0};
        const int left = static_cast<int>(timeoutMs - clock.elapsed());
        // On a timeout or an interrupted call, the loop condition decides whether time is left.
        if (::poll(&poller, 1, std::max(left, 0)) <= 0) {
            continue;
        }
        char buffer[32];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        // End of file can be seen only because the parent closed its own write end above.
        if (got <= 0) {
            break; // the server ended before it was ready
        }
        number.append(buffer, static_cast<qsizetype>(got));
    }
    ::close(pipeEnds[0]);
    bool isNumber = false;
    const int display = number.trimmed().toInt(&isNumber);
    // Without the line end a cut number could pass: "1" from "12\n" parses but names another
    // display.
    if (!number.endsWith('\n') || !isNumber) {
        m_error = QStringLiteral("Xvfb did not report a display within %1 ms").arg(timeoutMs);
        stop();
        return;
    }
    m_name = QStringLiteral(":%1").arg(display);
}

VirtualDisplay::~VirtualDisplay() {
    stop();
}

void VirtualDisplay::stop() {
    if (m_pid <= 0) {
        return;
    }
    StopChild(m_pid);
    // Makes a repeated call return at once; m_error is kept for the caller.
    m_pid = -1;
    m_name.clear();
}

} // namespace orvante::e2e
