#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace orvante::test {

class ScopedEnvironment;

// A private sound server (PulseAudio) for as long as this object lives: its own runtime folder,
// one null sink (no sound card needed) whose monitor can be recorded, and a Unix socket that any
// local client may use. The server is told to die with the test process, and stopped on every
// path when this object goes.
class PulseServer {
public:
    static constexpr const char* kSink = "orvante_null";
    static constexpr int kRate = 44100;

    // Starts the server and waits (at most `timeoutMs`) until it accepts clients.
    explicit PulseServer(int timeoutMs = 20000);
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool isRunning() const { return m_process.state() == QProcess::Running && m_error.isEmpty(); }
    // Why it is not running.
    const QString& error() const { return m_error; }
    qint64 pid() const { return m_process.processId(); }

    // "unix:<socket>", what PULSE_SERVER takes.
    QString address() const;
    // The source that records what the null sink plays.
    static QString monitorSource() { return QLatin1String(kSink) + QStringLiteral(".monitor"); }
    // Points a client's environment at this server (and its audio library at this kind of
    // server), replacing any choice the environment had.
    void addTo(QProcessEnvironment& environment) const;
    // The same for this process, for as long as `environment` lives.
    void addTo(ScopedEnvironment& environment) const;
    QProcessEnvironment clientEnvironment() const;

    // Ends the server at once with SIGKILL, as a crash would.
    void killHard();
    // Starts it again on the same socket (after killHard); true when it accepts clients.
    bool restart(int timeoutMs = 20000);

private:
    bool start(int timeoutMs);
    void stop();

    QTemporaryDir m_folder;
    QProcess m_process;
    QString m_error;
};

} // namespace orvante::test
