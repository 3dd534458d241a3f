/*
 * Runs a private PipeWire stack with its own session bus, keeping sockets and logs in m_folder.
 * launch() brings up the bus, the main daemon, then the session manager and PulseAudio service,
 * waiting for a socket wherever the next step depends on one. spawn() enters each started process
 * in m_processes, where the other methods find it by name. stop() ends everything in reverse
 * order, while killHard() spares the bus so that a later launch() can reuse it.
 */
#include "support/PipeWireServer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <csignal>
#include <sys/prctl.h>

namespace orvante::test {

namespace {
// The daemons, in the order they start; the bus first, the protocol's service last.
constexpr const char* kBus = "dbus-daemon";
// launch(), stop() and killHard() pick entries by index, so changing the order here changes which
// daemon each step starts or ends.
constexpr const char* kStack[] = {"pipewire", "wireplumber", "pipewire-pulse"};
} // namespace

PipeWireServer::PipeWireServer() : SoundServer(Kind::PipeWire, "orvante-pipewire") {}

PipeWireServer::~PipeWireServer() {
    // Ends the daemons in order; a QProcess destroyed with its child still running would kill it
    // instead.
    stop();
}

QString PipeWireServer::socketPath() const {
    return m_folder.filePath(QStringLiteral("pulse/native"));
}

QString PipeWireServer::busAddress() const {
    return QStringLiteral("unix:path=") + m_folder.filePath(QStringLiteral("bus"));
}

// The id of the PulseAudio service alone, or 0 when it is not running. Check for 0 before
// signalling, since kill() takes 0 as the caller's process group.
qint64 PipeWireServer::pid() const {
    const QProcess* pulse = running(QStringLiteral("pipewire-pulse"));
    return pulse ? pulse->processId() : 0;
}

QProcess* PipeWireServer::running(const QString& name) const {
    for (const auto& [processName, process] : m_processes) {
        // An entry stays in the list after its process has ended, until end() removes it, so the
        // name alone does not show that it runs.
        if (processName == name && process->state() != QProcess::NotRunning) {
            return process.get();
        }
    }
    return nullptr;
}

QProcess* PipeWireServer::spawn(const QString& name, const QStringList& arguments,
                                const QProcessEnvironment& environment) {
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        fail(name + QStringLiteral(" is not installed (scripts/bootstrap.sh installs it)"));
        return nullptr;
    }
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to a file rather than a pipe, so a daemon cannot block on a pipe nobody reads.
    // Appending keeps the text of earlier starts when the stack is launched again.
    process->setStandardOutputFile(m_folder.filePath(name + QStringLiteral(".log")),
                                   QIODevice::Append);
    // The kernel kills the daemon when the thread that started it ends, so a crashed test leaves
    // none behind. That also means spawn() must be called from a thread that outlives the stack.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process->start(program, arguments);
    if (!process->waitForStarted(10000)) {
        fail(QStringLiteral("cannot start ") + name + QStringLiteral(": ") +
             process->errorString());
        return nullptr;
    }
    m_processes.emplace_back(name, std::move(process));
    // The list holds owning pointers, so this address stays valid when the list grows, until end()
    // erases the entry.
    return m_processes.back().second.get();
}

bool PipeWireServer::launch(int timeoutMs) {
    QProcessEnvironment environment = serverEnvironment();
    // Points the daemons at the private bus instead of the session bus of the user running the
    // tests.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress());
    // Its PulseAudio service makes its socket in the runtime folder's "pulse".
    environment.remove(QStringLiteral("PULSE_RUNTIME_PATH"));
    environment.remove(QStringLiteral("PULSE_STATE_PATH"));
    // The session bus, as dbus-run-session starts one.
    if (!running(QLatin1String(kBus))) {
        QFile::remove(m_folder.filePath(QStringLiteral("bus")));
        QProcess* bus =
            spawn(QLatin1String(kBus),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--address=") + busAddress()},
                  environment);
        if (!bus || !waitForSocket(m_folder.filePath(QStringLiteral("bus")), timeoutMs,
                                   [bus] { return bus->state() == QProcess::Running; })) {
            fail(QStringLiteral("the session bus did not start: ") + logs());
            return false;
        }
    }
    // What a killed stack left behind.
    QDir(m_folder.path()).remove(QStringLiteral("pipewire-0"));
    QDir(m_folder.path()).remove(QStringLiteral("pipewire-0.lock"));
    QDir(m_folder.path()).remove(QStringLiteral("pulse/native"));
    QProcess* daemon = spawn(QLatin1String(kStack[0]), {}, environment);
    // The session manager and the PulseAudio service are both clients of this daemon, so its
    // socket has to be there before they start.
    if (!daemon || !waitForSocket(m_folder.filePath(QStringLiteral("pipewire-0")), timeoutMs,
                                  [daemon] { return daemon->state() == QProcess::Running; })) {
        fail(QStringLiteral("PipeWire did not accept clients: ") + logs());
        return false;
    }
    QProcess* manager = spawn(QLatin1String(kStack[1]), {}, environment);
    QProcess* pulse = spawn(QLatin1String(kStack[2]), {}, environment);
    // The manager is watched along with the service, as the stack is usable only with both
    // running.
    if (!manager || !pulse || !waitForSocket(socketPath(), timeoutMs, [manager, pulse] {
            return manager->state() == QProcess::Running && pulse->state() == QProcess::Running;
        })) {
        fail(QStringLiteral("PipeWire's PulseAudio service did not accept clients: ") + logs());
        return false;
    }
    return true;
}

// The module is loaded through the PulseAudio service, so launch() must have succeeded first.
bool PipeWireServer::addNullSink() {
    QString output;
    if (!pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                QStringLiteral("sink_name=%1").arg(QLatin1String(kSink)),
                QStringLiteral("channels=2")},
               &output)) {
        fail(QStringLiteral("no null sink on PipeWire: ") + output + logs());
        return false;
    }
    return true;
}

// Removes every entry of that name, including those whose process has already ended. A running
// process gets 5 s to end by itself before it is killed.
void PipeWireServer::end(const QString& name) {
    for (auto it = m_processes.begin(); it != m_processes.end();) {
        if (it->first != name) {
            ++it;
            continue;
        }
        QProcess& process = *it->second;
        if (process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process.processId()), SIGCONT); // a stopped one would not end
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
        // erase() returns the next entry, which is why the loop header does not advance the
        // iterator.
        it = m_processes.erase(it);
    }
}

void PipeWireServer::stop() {
    // Clients go before what they connect to: PulseAudio service, session manager, main daemon,
    // and the bus last.
    for (const char* name : {kStack[2], kStack[1], kStack[0], kBus}) {
        end(QLatin1String(name));
    }
}

// Ends the stack as a crash would: the daemons get no chance to tidy up, and launch() clears the
// socket files they leave. end() then finds each process finished and only drops its entry.
void PipeWireServer::killHard() {
    for (const char* name : {kStack[2], kStack[1], kStack[0]}) {
        if (QProcess* process = running(QLatin1String(name))) {
            process->kill();
            process->waitForFinished(5000);
        }
        end(QLatin1String(name));
    }
}

bool PipeWireServer::forceQuantum(int frames) {
    QProcess metadata;
    metadata.setProcessEnvironment(jackEnvironment());
    metadata.setProcessChannelMode(QProcess::MergedChannels);
    metadata.start(QStandardPaths::findExecutable(QStringLiteral("pw-metadata")),
                   {QStringLiteral("-n"), QStringLiteral("settings"), QStringLiteral("0"),
                    QStringLiteral("clock.force-quantum"), QString::number(frames)});
    // When pw-metadata is not installed the program name is empty, the start fails and
    // waitForFinished() returns false, so that case also reports false.
    return metadata.waitForFinished(10000) && metadata.exitStatus() == QProcess::NormalExit &&
           metadata.exitCode() == 0;
}

// Builds the environment for clients of this stack. The runtime folder leads them to its socket,
// and the removed variables could name another server. It starts from the current process
// environment on each call, so a JACK_DEFAULT_SERVER set by a JackServer in this process is
// dropped too.
QProcessEnvironment PipeWireServer::jackEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), m_folder.path());
    for (const char* name : {"PIPEWIRE_REMOTE", "JACK_DEFAULT_SERVER", "JACK_NO_START_SERVER"}) {
        environment.remove(QLatin1String(name));
    }
    return environment;
}

} // namespace orvante::test
