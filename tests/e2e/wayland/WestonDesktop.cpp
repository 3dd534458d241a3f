/*
 * Starts a weston compositor as a child process and questions it through weston's own command-line
 * clients. The constructor writes a config file, forks and execs weston, then polls screenshots
 * until the desktop colour appears; when that fails it leaves a text in m_error and does not
 * throw. Afterwards views() and screenshot() run a short-lived client through runClient(), with an
 * environment that names this desktop's socket. m_pid ties the parts together: it is positive from
 * the fork until stop(), or an early exit seen at start, sets it back to -1, and without it the
 * queries give empty results.
 */
#include "WestonDesktop.h"

#include "e2e/ChildStop.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvante::e2e {

namespace {

// Together with the process id this makes the socket, config and log names unique. Relaxed order
// is enough, because nothing else is published through the counter.
QAtomicInt g_desktops;

// Runs a weston client to its end, at most `timeoutMs`; its standard output, or nullopt when it
// failed or ran out of time.
std::optional<QByteArray> runClient(const QString& program, const QStringList& arguments,
                                    const QProcessEnvironment& environment,
                                    const QString& folder = {}, int timeoutMs = 10000) {
    QProcess client;
    client.setProcessEnvironment(environment);
    if (!folder.isEmpty()) {
        client.setWorkingDirectory(folder);
    }
    client.start(program, arguments);
    if (!client.waitForStarted(5000)) {
        return std::nullopt;
    }
    // timeoutMs counts from here, after the client has started; starting may take up to 5 s before
    // that.
    if (!client.waitForFinished(timeoutMs)) {
        client.kill();
        // The second wait reaps the killed client before the QProcess goes out of scope.
        client.waitForFinished(5000);
        return std::nullopt;
    }
    // After a crash the exit code means nothing, so the exit status is tested first.
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
        return std::nullopt;
    }
    return client.readAllStandardOutput();
}

// A plain desktop that changes nothing by itself: one colour, no panel, no clock, no fading in or
// out, no screen lock.
QByteArray configuration() {
    // The colour is written in hexadecimal with its alpha first, giving
    // "background-color=0xff204a87". It comes from the same constant the constructor looks for in
    // the screenshot, so the two cannot drift apart.
    return QByteArrayLiteral("[core]\nidle-time=0\n"
                             "[shell]\nbackground-image=\nbackground-color=0x") +
           QByteArray::number(WestonDesktop::kDesktopColour, 16) +
           QByteArrayLiteral("\npanel-position=none\nlocking=false\nanimation=none\n"
                             "close-animation=none\nstartup-animation=none\n"
                             "focus-animation=none\n");
}

} // namespace

// Each early return leaves m_pid at -1 and m_error set, so isRunning() is false and the caller has
// to ask for error().
WestonDesktop::WestonDesktop(const QString& runtimeFolder, const QString& xDisplay, int timeoutMs)
    : m_runtime(runtimeFolder) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("weston is not installed (scripts/bootstrap.sh installs it)");
        return;
    }
    // The old value is returned, so the first desktop of process 4711 is called
    // "orvante-weston-4711-0" and the next one ends in "-1".
    const int number = g_desktops.fetchAndAddRelaxed(1);
    m_socket = QStringLiteral("orvante-weston-%1-%2").arg(::getpid()).arg(number);
    const QString config = QDir(m_runtime).filePath(m_socket + QStringLiteral(".ini"));
    m_logFile = QDir(m_runtime).filePath(m_socket + QStringLiteral(".log"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(configuration()) < 0) {
        m_error = QStringLiteral("cannot write %1").arg(config);
        return;
    }
    // Closing flushes the buffered text, so that weston finds the complete file when it reads it.
    file.close();

    // Everything the child needs is prepared before the fork: after it, only exec-safe calls.
    QList<QByteArray> arguments{program.toLocal8Bit(),
                                QByteArrayLiteral("--backend=") +
                                    (xDisplay.isEmpty() ? QByteArrayLiteral("headless-backend.so")
                                                        : QByteArrayLiteral("x11-backend.so")),
                                QByteArrayLiteral("--use-pixman"),
                                QByteArrayLiteral("--debug"),
                                QByteArrayLiteral("--idle-time=0"),
                                QByteArrayLiteral("--width=") + QByteArray::number(kWidth),
                                QByteArrayLiteral("--height=") + QByteArray::number(kHeight),
                                QByteArrayLiteral("--socket=") + m_socket.toLocal8Bit(),
                                QByteArrayLiteral("--config=") + config.toLocal8Bit(),
                                QByteArrayLiteral("--log=") + m_logFile.toLocal8Bit()};
    // These are bare pointers into the byte arrays of `arguments`, which must stay alive and
    // unchanged until execve.
    std::vector<const char*> argv;
    for (const QByteArray& argument : arguments) {
        argv.push_back(argument.constData());
    }
    // execve finds the end of both lists by their null pointer.
    argv.push_back(nullptr);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Weston must not attach to the desktop the tests were started from. DISPLAY comes back below
    // when an X display was asked for.
    for (const char* name : {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DISPLAY", "XAUTHORITY"}) {
        environment.remove(QLatin1String(name));
    }
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    if (!xDisplay.isEmpty()) {
        environment.insert(QStringLiteral("DISPLAY"), xDisplay);
    }
    // As with the arguments, this list owns the bytes that envp points to.
    QList<QByteArray> variables;
    for (const QString& entry : environment.toStringList()) {
        variables.append(entry.toLocal8Bit());
    }
    std::vector<const char*> envp;
    for (const QByteArray& variable : variables) {
        envp.push_back(variable.constData());
    }
    envp.push_back(nullptr);

    // Taken before the fork, so the child has something to compare its parent with.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    // The kernel sends the death signal when the thread that forked ends, so the desktop must be
    // created on a thread that outlives its use.
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died between fork and prctl, no signal would come any more; the changed
        // parent id reveals that, and the child leaves by itself.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        // Keeps weston's output out of the test's own; its messages go to the file given with
        // --log.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::execve(argv[0], const_cast<char* const*>(argv.data()),
                 const_cast<char* const*>(envp.data()));
        ::_exit(127);
    }
    if (pid < 0) {
        m_error = QStringLiteral("cannot start weston");
        return;
    }
    m_pid = pid;

    // Ready once the desktop shell has painted the output in the desktop's colour.
    QElapsedTimer clock;
    clock.start();
    // The time is looked at between tries, so a client that hangs can make the wait longer than
    // timeoutMs.
    while (clock.elapsed() < timeoutMs) {
        // WNOHANG gives 0 while weston runs and its pid once it has ended, which also reaps it.
        // m_pid must then be cleared, or stop() would signal an id the system may have given to
        // another process. A failed execve (exit code 127) is noticed here too.
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            m_error = QStringLiteral("weston ended at start:\n") + QString::fromLocal8Bit(log());
            return;
        }
        // Until weston accepts clients the screenshooter fails and the image is null, which simply
        // means another try.
        const QImage shot = screenshot();
        if (!shot.isNull() && shot.pixel(kWidth - 1, kHeight - 1) == kDesktopColour) {
            return;
        }
        QThread::msleep(100);
    }
    m_error = QStringLiteral("weston showed no desktop within %1 ms:\n").arg(timeoutMs) +
              QString::fromLocal8Bit(log());
    stop();
}

WestonDesktop::~WestonDesktop() {
    stop();
}

// May run twice, after a failed start and again in the destructor: the second time m_pid is -1 and
// removing the absent file does nothing. The log file stays, so log() still works afterwards.
void WestonDesktop::stop() {
    if (m_pid > 0) {
        StopChild(m_pid);
        m_pid = -1;
    }
    if (!m_socket.isEmpty()) {
        QFile::remove(QDir(m_runtime).filePath(m_socket + QStringLiteral(".ini")));
    }
}

QByteArray WestonDesktop::log() const {
    QFile file(m_logFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QProcessEnvironment WestonDesktop::toolEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    // libwayland prefers WAYLAND_SOCKET to WAYLAND_DISPLAY, so an inherited one would lead the
    // tool elsewhere.
    environment.remove(QStringLiteral("WAYLAND_SOCKET"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    return environment;
}

// Makes the same changes as toolEnvironment(), but on the caller's environment, whose other
// entries are kept. The platform is named outright so that Qt does not choose another one.
void WestonDesktop::addTo(QProcessEnvironment& environment) const {
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_SOCKET"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
}

std::optional<QList<WestonView>> WestonDesktop::views() const {
    if (m_pid <= 0) {
        return std::nullopt;
    }
    const auto dump = runClient(QStringLiteral("weston-debug"), {QStringLiteral("scene-graph")},
                                toolEnvironment());
    if (!dump) {
        return std::nullopt;
    }
    // "View 0 (role xdg_toplevel, PID 7, surface ID 3, top-level window 'T' of app.id, 0x55..):"
    // and on a later line "position: (10, 20) -> (110, 220)".
    static const QRegularExpression view(
        QStringLiteral("^\\s*View \\d+ \\(role ([^,]+), PID (\\d+), surface ID \\d+, (.*), "
                       "0x[0-9a-f]+\\):$"));
    // Applied to the description inside a view line; views described otherwise keep a null title
    // and appId. The greedy first group runs to the last "' of ", so a title with an apostrophe
    // stays whole.
    static const QRegularExpression window(QStringLiteral("^top-level window '(.*)' of (.*)$"));
    // Coordinates may be negative, for a window partly beyond the left or top edge.
    static const QRegularExpression position(
        QStringLiteral("^\\s*position: \\((-?\\d+), (-?\\d+)\\) -> \\((-?\\d+), (-?\\d+)\\)$"));
    QList<WestonView> found;
    for (const QString& line : QString::fromUtf8(*dump).split(QLatin1Char('\n'))) {
        if (const auto m = view.match(line); m.hasMatch()) {
            WestonView v;
            v.role = m.captured(1);
            v.pid = m.captured(2).toLongLong();
            if (const auto w = window.match(m.captured(3)); w.hasMatch()) {
                v.title = w.captured(1);
                v.appId = w.captured(2);
            }
            // Added before its position is known; if no position line follows, the geometry stays
            // a null rectangle.
            found.append(v);
        } else if (const auto p = position.match(line); p.hasMatch() && !found.isEmpty()) {
            // A position belongs to the view line read last; one that comes before the first view
            // is skipped.
            const QPoint from(p.captured(1).toInt(), p.captured(2).toInt());
            const QPoint to(p.captured(3).toInt(), p.captured(4).toInt());
            // The second corner lies just outside the view, hence a size and not QRect(from, to),
            // which would include it: (10, 20) -> (110, 220) gives 100 x 200.
            found.last().geometry = QRect(from, QSize(to.x() - from.x(), to.y() - from.y()));
        }
    }
    return found;
}

// When the compositor does not answer, the result is an empty list, the same as for a process
// without views.
QList<WestonView> WestonDesktop::viewsOf(qint64 pid) const {
    QList<WestonView> own;
    // value_or() returns the list by value, which keeps it alive through the loop; dereferencing
    // the temporary optional here would not.
    for (const WestonView& v : views().value_or(QList<WestonView>{})) {
        if (v.pid == pid) {
            own.append(v);
        }
    }
    return own;
}

// Asks at least once, even with a timeout of 0. A null title accepts any view of that role, while
// an empty but non-null one asks for a view without a title.
std::optional<WestonView> WestonDesktop::waitForView(qint64 pid, const QString& role,
                                                     const QString& title, int timeoutMs) const {
    QElapsedTimer clock;
    clock.start();
    do {
        for (const WestonView& v : viewsOf(pid)) {
            if (v.role == role && (title.isNull() || v.title == title)) {
                return v;
            }
        }
        QThread::msleep(100);
    } while (clock.elapsed() < timeoutMs);
    return std::nullopt;
}

QImage WestonDesktop::screenshot() const {
    // The client writes "wayland-screenshot-<time>.png" into its working folder.
    QTemporaryDir folder;
    // m_pid is tested first, so no client is started without a desktop. The new, empty folder
    // means that the picture found in it is the one just taken.
    if (m_pid <= 0 || !folder.isValid() ||
        !runClient(QStringLiteral("weston-screenshooter"), {}, toolEnvironment(), folder.path())) {
        return {};
    }
    const QStringList shots = QDir(folder.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    // The image is loaded before the temporary folder is deleted on return. In RGB32 pixel()
    // reports an alpha of 0xff, which the comparison with kDesktopColour needs.
    return shots.isEmpty() ? QImage()
                           : QImage(QDir(folder.path()).filePath(shots.first()))
                                 .convertToFormat(QImage::Format_RGB32);
}

} // namespace orvante::e2e
