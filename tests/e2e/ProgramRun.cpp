/*
 * Runs the built program in a child process and reports how it ended. The constructor fixes the
 * environment, log and working folder, start launches it, and the waits block the caller up to a
 * limit. Output goes straight to the log file, so it can be read during the run as well as after
 * it.
 */
#include "ProgramRun.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <csignal>
#include <sys/prctl.h>

namespace orvante::e2e {

ProgramRun::ProgramRun(const QProcessEnvironment& environment, const QString& logFile)
    : m_logFile(logFile) {
    m_process.setProcessEnvironment(environment);
    // A file, not a pipe: a pipe nobody reads while the test drives the window could fill up
    // and stop the program.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(logFile, QIODevice::Append);
    m_process.setProgram(programPath());
    m_process.setWorkingDirectory(QFileInfo(programPath()).absolutePath());
    // Runs in the child before the program is loaded; the setting survives the exec, so the kernel
    // kills the program when its parent goes.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

ProgramRun::~ProgramRun() {
    if (isRunning()) {
        killHard();
    }
}

QString ProgramRun::programPath() {
    return QStringLiteral(ORVANTE_PROGRAM);
}

bool ProgramRun::start(const QStringList& arguments) {
    m_process.setArguments(arguments);
    m_process.start();
    return m_process.waitForStarted(10000);
}

bool ProgramRun::waitForExit(int timeoutMs) {
    if (isRunning()) {
        m_process.waitForFinished(timeoutMs);
    }
    // The state decides, not the wait's result, so a program that had already ended also gives
    // true.
    return !isRunning();
}

void ProgramRun::killHard() {
    m_process.kill();
    // Waiting also collects the exit status, which exitedNormally and exitCode read.
    m_process.waitForFinished(10000);
}

QByteArray ProgramRun::output() const {
    QFile log(m_logFile);
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

QByteArray ProgramRun::threadStacks() const {
    if (!isRunning()) {
        return QByteArrayLiteral("(the program has ended)\n");
    }
    const QString debugger = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (debugger.isEmpty()) {
        return QByteArrayLiteral("(no debugger to show the program's threads)\n");
    }
    QProcess gdb;
    gdb.setProcessChannelMode(QProcess::MergedChannels);
    gdb.start(debugger, {QStringLiteral("-batch"), QStringLiteral("-nx"), QStringLiteral("-p"),
                         QString::number(pid()), QStringLiteral("-ex"),
                         QStringLiteral("thread apply all bt 30")});
    // A debugger that takes over a minute is killed, and whatever it had printed is still
    // returned.
    if (!gdb.waitForFinished(60000)) {
        gdb.kill();
        gdb.waitForFinished(5000);
    }
    return gdb.readAll();
}

} // namespace orvante::e2e
