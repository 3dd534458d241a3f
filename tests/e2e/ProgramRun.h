#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace orvante::e2e {

// One run of the built program, started as a user starts it (its own folder, its options) in a
// given environment. The program is told to die with the test process, and a run still going
// when this object goes is killed, so no exit path of a test leaves it behind.
class ProgramRun {
public:
    // What the program writes to its standard output and error goes to `logFile`.
    ProgramRun(const QProcessEnvironment& environment, const QString& logFile);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The program as built (beside its own files in the build folder).
    static QString programPath();

    // Starts the program with `arguments`; false when it could not be started.
    bool start(const QStringList& arguments);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }

    // Waits at most `timeoutMs` for the program to end by itself; true when it has.
    bool waitForExit(int timeoutMs);
    // Ends it at once with SIGKILL, as a crash would, and waits for it to go.
    void killHard();

    // After the end: how it ended; and everything it has written so far.
    bool exitedNormally() const { return m_process.exitStatus() == QProcess::NormalExit; }
    int exitCode() const { return m_process.exitCode(); }
    QByteArray output() const;
    // Where each of its threads stands now (for a run that hangs), from the debugger; a line
    // saying why when that could not be taken.
    QByteArray threadStacks() const;

private:
    QProcess m_process;
    QString m_logFile;
};

} // namespace orvante::e2e
