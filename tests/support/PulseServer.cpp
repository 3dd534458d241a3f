#include "support/PulseServer.h"

#include "support/ScopedEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvante::test {

namespace {

// True when a client can connect to the Unix socket at `path`.
bool accepts(const QString& path) {
    const QByteArray name = path.toLocal8Bit();
    sockaddr_un address{};
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace

PulseServer::PulseServer(int timeoutMs) : m_folder(QStringLiteral("/tmp/orvante-pulse-XXXXXX")) {
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no runtime folder for the sound server");
        return;
    }
    start(timeoutMs);
}

PulseServer::~PulseServer() {
    stop();
}

QString PulseServer::address() const {
    return QStringLiteral("unix:") + m_folder.filePath(QStringLiteral("native"));
}

void PulseServer::addTo(QProcessEnvironment& environment) const {
    environment.insert(QStringLiteral("PULSE_SERVER"), address());
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("pulseaudio"));
    environment.remove(QStringLiteral("PIPEWIRE_REMOTE"));
}

void PulseServer::addTo(ScopedEnvironment& environment) const {
    environment.set("PULSE_SERVER", address().toLocal8Bit());
    environment.set("SDL_AUDIODRIVER", "pulseaudio");
    environment.unset("PIPEWIRE_REMOTE");
}

QProcessEnvironment PulseServer::clientEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    addTo(environment);
    return environment;
}

bool PulseServer::start(int timeoutMs) {
    m_error.clear();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("pulseaudio is not installed (scripts/bootstrap.sh installs it)");
        return false;
    }
    const QString socket = m_folder.filePath(QStringLiteral("native"));
    ::unlink(socket.toLocal8Bit().constData()); // left by a killed server
    // Everything of the server's own in its folder: runtime, state and the cookie it writes.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH", "XDG_CONFIG_HOME"}) {
        environment.insert(QLatin1String(name), m_folder.path());
    }
    for (const char* name : {"PULSE_SERVER", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS"}) {
        environment.remove(QLatin1String(name));
    }
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_folder.filePath(QStringLiteral("server.log")),
                                    QIODevice::Append);
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // No configuration file: exactly the two modules below. It stays in the foreground, never
    // ends when idle, and runs per user even as root. Its sink thread runs with real-time
    // priority where the system allows it, as a desktop's sound server does.
    m_process.start(
        program,
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--system=false"),
         QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"),
         QStringLiteral("--realtime=yes"), QStringLiteral("--high-priority=yes"),
         QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=%1 rate=%2 channels=2")
             .arg(QLatin1String(kSink))
             .arg(kRate),
         QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket)});
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("cannot start pulseaudio: ") + m_process.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (!accepts(socket)) {
        if (m_process.state() != QProcess::Running || clock.elapsed() > timeoutMs) {
            stop();
            QFile log(m_folder.filePath(QStringLiteral("server.log")));
            m_error =
                QStringLiteral("the sound server did not accept clients: ") +
                (log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString());
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

void PulseServer::stop() {
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void PulseServer::killHard() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool PulseServer::restart(int timeoutMs) {
    stop();
    return start(timeoutMs);
}

} // namespace orvante::test
