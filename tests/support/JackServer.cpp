/*
 * Starts a jackd process under a unique name, or uses the service already there when
 * kPipeWireVariable is set, and probes it until a client can connect. The environment is changed
 * before the start because both the child and the JACK library in this process read it. m_running
 * holds the outcome of that probing and is not changed by pause() or terminate().
 */
#include "support/JackServer.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <csignal>
#include <jack/jack.h>

namespace orvante::test {

namespace {

// The process id tells apart test processes running at once, this counter the servers within one
// process.
std::atomic<int> g_serial{0};

// JackNoStartServer makes the open fail when no server answers, instead of launching one.
bool clientCanConnect() {
    jack_status_t status{};
    jack_client_t* client = jack_client_open("probe", JackNoStartServer, &status);
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}

} // namespace

JackServer::JackServer(int framesPerPeriod)
    : m_name(QStringLiteral("orvante-test-%1-%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(g_serial.fetch_add(1))) {
    if (qEnvironmentVariableIsSet(kPipeWireVariable)) {
        m_name = QStringLiteral("PipeWire");
        m_running = clientCanConnect();
        return;
    }
    m_own = true;
    // An unset variable and an empty one both read as empty, so the flag tells the destructor
    // whether to put the value back or remove the variable.
    m_hadPreviousServer = qEnvironmentVariableIsSet("JACK_DEFAULT_SERVER");
    m_previousServer = qgetenv("JACK_DEFAULT_SERVER");
    qputenv("JACK_DEFAULT_SERVER", m_name.toUtf8());
    qputenv("JACK_NO_AUDIO_RESERVATION", "1");
    qputenv("JACK_NO_START_SERVER", "1");
    m_jackd.setProcessChannelMode(QProcess::MergedChannels);
    // -r: no realtime scheduling (none is granted in containers and CI).
    m_jackd.start(QStringLiteral("jackd"),
                  {QStringLiteral("-r"), QStringLiteral("-n"), m_name, QStringLiteral("-d"),
                   QStringLiteral("dummy"), QStringLiteral("-r"), QStringLiteral("48000"),
                   QStringLiteral("-p"), QString::number(framesPerPeriod)});
    if (!m_jackd.waitForStarted(5000))
        return;
    // A hundred tries with 50 ms pauses give the server about five seconds, plus the time the
    // probes take.
    for (int i = 0; i < 100 && m_jackd.state() == QProcess::Running; ++i) {
        if (clientCanConnect()) {
            m_running = true;
            return;
        }
        QThread::msleep(50);
    }
}

JackServer::~JackServer() {
    if (m_jackd.state() != QProcess::NotRunning) {
        resume(); // a stopped process would not see the request to end
        m_jackd.terminate();
        if (!m_jackd.waitForFinished(5000)) {
            m_jackd.kill();
            m_jackd.waitForFinished(2000);
        }
    }
    if (!m_own)
        return;
    if (m_hadPreviousServer)
        qputenv("JACK_DEFAULT_SERVER", m_previousServer);
    else
        qunsetenv("JACK_DEFAULT_SERVER");
}

void JackServer::pause() {
    // Without this check the process id could be 0, and kill() with 0 signals the caller's whole
    // process group.
    if (m_jackd.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_jackd.processId()), SIGSTOP);
}

void JackServer::resume() {
    if (m_jackd.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_jackd.processId()), SIGCONT);
}

void JackServer::terminate() {
    if (m_jackd.state() == QProcess::NotRunning)
        return;
    resume();
    m_jackd.terminate();
    if (!m_jackd.waitForFinished(5000)) {
        m_jackd.kill();
        m_jackd.waitForFinished(2000);
    }
}

QString JackServer::log() const {
    if (!m_own)
        return QStringLiteral("no client could connect to PipeWire's JACK service");
    // Reading takes the text out of the process's buffer, hence the cast, and a second call
    // returns only what came since the first.
    return QString::fromLocal8Bit(const_cast<QProcess&>(m_jackd).readAll());
}

} // namespace orvante::test
