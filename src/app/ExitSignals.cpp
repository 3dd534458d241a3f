/*
 * Carries a signal from its handler into Qt's event loop: the handler writes one byte to a
 * non-blocking pipe, a notifier sees the read end become readable, and readPipe runs the callback
 * there. The pipe, the flag and the saved handlers are file-wide because a signal handler gets no
 * object pointer.
 */
#include "app/ExitSignals.h"

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace orvante {

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// Shared with the handler: plain ints and a lock-free flag only.
int s_pipe[2] = {-1, -1};
std::atomic<bool> s_received{false};
static_assert(std::atomic<bool>::is_always_lock_free);
struct sigaction s_previous[kSignals.size()];

extern "C" void onExitSignal(int signal) {
    // The exchange sets the flag and tests its old value in one step. A raised signal stays
    // pending until its own handler returns.
    if (s_received.exchange(true)) {
        // The first one is being handled and the user insists: the default action, now.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

ExitSignals::ExitSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
    // If the pipe is already open or cannot be made, m_notifier stays null and the destructor
    // leaves the shared state alone.
    if (s_pipe[0] >= 0 || ::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    s_received.store(false);
    struct sigaction action {};
    action.sa_handler = onExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &action, &s_previous[i]);
    }
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ExitSignals::readPipe);
}

ExitSignals::~ExitSignals() {
    if (!m_notifier) {
        return;
    }
    // The handlers go back before the pipe closes, so that a later signal does not write to a
    // closed descriptor.
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &s_previous[i], nullptr);
    }
    delete m_notifier;
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

void ExitSignals::readPipe() {
    char bytes[16];
    bool any = false;
    // Reading an empty non-blocking pipe returns -1, which ends the loop; several bytes still give
    // one call.
    while (::read(s_pipe[0], bytes, sizeof bytes) > 0) {
        any = true;
    }
    if (any && m_onSignal) {
        m_onSignal();
    }
}

} // namespace orvante
