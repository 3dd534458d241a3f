#include "support/PulseServer.h"

#include <QStandardPaths>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace orvante::test {

PulseServer::PulseServer() : SoundServer(Kind::PulseAudio, "orvante-pulse") {}

PulseServer::~PulseServer() {
    stop();
}

bool PulseServer::launch(int timeoutMs) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        fail(QStringLiteral("pulseaudio is not installed (scripts/bootstrap.sh installs it)"));
        return false;
    }
    const QString socket = socketPath();
    ::unlink(socket.toLocal8Bit().constData()); // left by a killed server
    m_process.setProcessEnvironment(serverEnvironment());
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
        fail(QStringLiteral("cannot start pulseaudio: ") + m_process.errorString());
        return false;
    }
    if (!waitForSocket(socket, timeoutMs,
                       [this] { return m_process.state() == QProcess::Running; })) {
        fail(QStringLiteral("the sound server did not accept clients: ") + logs());
        return false;
    }
    return true;
}

void PulseServer::stop() {
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    ::kill(static_cast<pid_t>(m_process.processId()), SIGCONT); // a stopped one would not end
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

} // namespace orvante::test
