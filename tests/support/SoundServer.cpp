/*
 * Starts a sound server in a temporary folder of its own and makes a null sink its default output.
 * start() picks the subclass, and bringUp() then runs its launch() and addNullSink() hooks before
 * asking for the defaults through the pactl client. The first failure is kept in m_error with the
 * logs where they help, and a failed bring-up ends in stop(). Clients get the server's address
 * through addTo(), while the server's own processes run in serverEnvironment(). restart() goes
 * through the same bring-up in the same folder.
 */
#include "support/SoundServer.h"

#include "support/PipeWireServer.h"
#include "support/PulseServer.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvante::test {

namespace {

// True when a client can connect to the Unix socket at `path`.
bool accepts(const QString& path) {
    const QByteArray name = path.toLocal8Bit();
    sockaddr_un address{};
    // The path must leave room for the terminating zero that the zeroed struct supplies: with
    // Linux's 108-byte sun_path, 107 bytes fit and 108 are refused.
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

std::unique_ptr<SoundServer> SoundServer::start(Kind kind, int timeoutMs) {
    std::unique_ptr<SoundServer> server;
    if (kind == Kind::PipeWire) {
        server = std::make_unique<PipeWireServer>();
    } else {
        server = std::make_unique<PulseServer>();
    }
    // An error set during construction, such as a missing folder, must skip bringUp(), which would
    // clear it. The caller still gets an object, with the reason in error().
    if (server->m_error.isEmpty()) {
        server->bringUp(timeoutMs);
    }
    return server;
}

SoundServer::SoundServer(Kind kind, const char* folderPrefix)
    : m_folder(QStringLiteral("/tmp/%1-XXXXXX").arg(QLatin1String(folderPrefix))), m_kind(kind) {
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no runtime folder for the sound server");
    }
}

// stop() is pure virtual here and the derived part is already gone by now, so ending the processes
// has to happen in the subclass destructors.
SoundServer::~SoundServer() = default;

std::string SoundServer::kindName(Kind kind) {
    return kind == Kind::PipeWire ? "PipeWire" : "PulseAudio";
}

void PrintTo(SoundServer::Kind kind, std::ostream* out) {
    *out << SoundServer::kindName(kind);
}

QString SoundServer::address() const {
    return QStringLiteral("unix:") + socketPath();
}

void SoundServer::addTo(QProcessEnvironment& environment) const {
    environment.insert(QStringLiteral("PULSE_SERVER"), address());
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("pulseaudio"));
    environment.remove(QStringLiteral("PIPEWIRE_REMOTE"));
}

void SoundServer::addTo(ScopedEnvironment& environment) const {
    environment.set("PULSE_SERVER", address().toLocal8Bit());
    environment.set("SDL_AUDIODRIVER", "pulseaudio");
    environment.unset("PIPEWIRE_REMOTE");
}

QProcessEnvironment SoundServer::clientEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    addTo(environment);
    return environment;
}

QProcessEnvironment SoundServer::serverEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Home, runtime and state paths all lead into the temporary folder, so the server does not
    // pick up the user's configuration or sockets.
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH",
                             "PIPEWIRE_RUNTIME_DIR"}) {
        environment.insert(QLatin1String(name), m_folder.path());
    }
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"),
                       m_folder.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.filePath(QStringLiteral("data")));
    // Values inherited from the desktop session would otherwise reach the server's processes, for
    // example another server's address or the session bus.
    for (const char* name : {"PULSE_SERVER", "DISPLAY", "WAYLAND_DISPLAY",
                             "DBUS_SESSION_BUS_ADDRESS", "PIPEWIRE_REMOTE", "PIPEWIRE_DEBUG",
                             "PIPEWIRE_LATENCY", "PULSE_LATENCY_MSEC", "JACK_DEFAULT_SERVER"}) {
        environment.remove(QLatin1String(name));
    }
    return environment;
}

bool SoundServer::pactl(const QStringList& arguments, QString* output) const {
    QProcess process;
    process.setProcessEnvironment(clientEnvironment());
    process.start(QStandardPaths::findExecutable(QStringLiteral("pactl")), arguments);
    // A client that cannot be started, runs past ten seconds, crashes or returns a nonzero code
    // counts as failed, and `output` then gets its error stream.
    const bool done = process.waitForFinished(10000) &&
                      process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output) {
        *output = QString::fromLocal8Bit(done ? process.readAllStandardOutput()
                                              : process.readAllStandardError());
    }
    return done;
}

bool SoundServer::waitForSocket(const QString& path, int timeoutMs,
                                const std::function<bool()>& alive) {
    QElapsedTimer clock;
    clock.start();
    // The connection is tried before the process and the clock are checked, so a socket that
    // already answers succeeds even with a timeout of 0.
    while (!accepts(path)) {
        if (!alive() || clock.elapsed() > timeoutMs) {
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

// Keeps the first reason given, since later failures are often consequences of it; bringUp()
// clears it for a new attempt.
void SoundServer::fail(const QString& why) {
    m_running = false;
    if (m_error.isEmpty()) {
        m_error = why;
    }
}

QString SoundServer::logs() const {
    QString text;
    const QDir folder(m_folder.path());
    for (const QString& name : folder.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile log(folder.filePath(name));
        if (log.open(QIODevice::ReadOnly)) {
            // Just the last 4000 bytes of each log, to keep the error text readable.
            text += QStringLiteral("\n--- ") + name + QStringLiteral(" ---\n") +
                    QString::fromLocal8Bit(log.readAll().right(4000));
        }
    }
    return text;
}

bool SoundServer::bringUp(int timeoutMs) {
    // Forgets the previous run, so that a restart after a failure can report itself as running.
    m_error.clear();
    m_running = false;
    QElapsedTimer clock;
    clock.start();
    if (!launch(timeoutMs)) {
        stop();
        return false;
    }
    // The defaults get what launching left of the time, but at least a second: with 20000 ms
    // allowed and 19500 used, 1000 rather than 500.
    if (!addNullSink() || !makeNullSinkTheDefault(
                              std::max<int>(1000, timeoutMs - static_cast<int>(clock.elapsed())))) {
        stop();
        return false;
    }
    m_running = true;
    return true;
}

bool SoundServer::makeNullSinkTheDefault(int timeoutMs) {
    // A PipeWire stack takes the choice once its session manager has come up: asked again until
    // the server names them.
    QElapsedTimer clock;
    clock.start();
    QString info;
    for (;;) {
        // Success of the two set commands is not enough; the server's own report must name both.
        // The newline in each pattern makes the name match to its end, so a sink called
        // orvante_null.2 does not pass.
        if (pactl({QStringLiteral("set-default-sink"), QLatin1String(kSink)}) &&
            pactl({QStringLiteral("set-default-source"), monitorSource()}) &&
            pactl({QStringLiteral("info")}, &info) &&
            info.contains(QStringLiteral("Default Sink: %1\n").arg(QLatin1String(kSink))) &&
            info.contains(QStringLiteral("Default Source: %1\n").arg(monitorSource()))) {
            static const QRegularExpression name(QStringLiteral("^Server Name: (.*)$"),
                                                 QRegularExpression::MultilineOption);
            m_serverName = name.match(info).captured(1).trimmed();
            return true;
        }
        // Checked between attempts, so a slow pactl call can carry the wait past `timeoutMs`,
        // though at least one full attempt is made.
        if (clock.elapsed() > timeoutMs) {
            fail(QStringLiteral("the sound server did not take its null sink as the default: ") +
                 info + logs());
            return false;
        }
        QThread::msleep(100);
    }
}

bool SoundServer::restart(int timeoutMs) {
    stop();
    return bringUp(timeoutMs);
}

} // namespace orvante::test
