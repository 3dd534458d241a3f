/*
 * Runs the recorder on a thread of its own and gathers its output in memory, with an estimate of
 * when frame 0 sounded. The constructor returns once the first piece has arrived or its wait has
 * run out; run() appends under m_mutex, and the reading methods take the same lock. stop() raises
 * m_stop and joins the thread, after which the recording no longer changes. m_error is written
 * only by the constructor, never by the thread.
 */
#include "support/MonitorRecording.h"

#include "support/SoundServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <chrono>
#include <csignal>
#include <cstring>
#include <sys/prctl.h>

namespace orvante::test {

MonitorRecording::MonitorRecording(const SoundServer& server) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("parec is not installed (scripts/bootstrap.sh installs it)");
        return;
    }
    // Small fragments: each piece leaves the server soon after the sink played it.
    const QStringList arguments = {QStringLiteral("--raw"),
                                   QStringLiteral("--format=float32le"),
                                   QStringLiteral("--rate=%1").arg(SoundServer::kRate),
                                   QStringLiteral("--channels=2"),
                                   QStringLiteral("--latency-msec=2"),
                                   QStringLiteral("--device=") + SoundServer::monitorSource()};
    // Everything but this object is captured by value, so the thread does not reach into the
    // server object.
    m_thread = std::thread([this, program, arguments, address = server.address()] {
        run(program, arguments, address);
    });
    // The recorder takes a moment to connect: the recording is on once its first piece came.
    for (int waited = 0; !m_started.load() && waited < 10000; waited += 10) {
        QThread::msleep(10);
    }
    // A recorder that could not be started ends up here too, since only an arrived piece sets
    // m_started.
    if (!m_started.load()) {
        stop();
        m_error = QStringLiteral("parec recorded nothing within 10 s");
    }
}

MonitorRecording::~MonitorRecording() {
    stop();
}

double MonitorRecording::nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void MonitorRecording::run(QString program, QStringList arguments, QString server) {
    // The process lives on this thread only: its waits need no event loop.
    QProcess recorder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), server);
    recorder.setProcessEnvironment(environment);
    // Messages mixed into the raw samples would shift every float after them, so standard error is
    // kept apart and discarded.
    recorder.setProcessChannelMode(QProcess::SeparateChannels);
    recorder.setStandardErrorFile(QProcess::nullDevice());
    // The kernel kills the recorder when the thread that started it ends, so it does not outlive a
    // test that crashes.
    recorder.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    recorder.start(program, arguments);
    if (!recorder.waitForStarted(10000)) {
        return;
    }
    QByteArray pending;
    std::size_t framesSoFar = 0;
    constexpr std::size_t kFrameBytes = 2 * sizeof(float);
    while (!m_stop.load() && recorder.state() == QProcess::Running) {
        // The short wait bounds how long a raised m_stop goes unnoticed while no data comes.
        if (!recorder.waitForReadyRead(50)) {
            continue;
        }
        // The time is taken before reading and copying, which would otherwise add to the apparent
        // delay.
        const double arrived = nowSeconds();
        pending += recorder.readAllStandardOutput();
        // A read may end inside a frame: 20 bytes hold two frames of 8 bytes, and the other 4 stay
        // in pending for the next piece.
        const std::size_t frames = static_cast<std::size_t>(pending.size()) / kFrameBytes;
        if (frames == 0) {
            continue;
        }
        std::vector<float> piece(frames * 2);
        std::memcpy(piece.data(), pending.constData(), frames * kFrameBytes);
        pending.remove(0, static_cast<qsizetype>(frames * kFrameBytes));
        framesSoFar += frames;
        // If 44100 frames have come by 12.05 s at 44.1 kHz, frame 0 sounded no later than 11.05 s.
        const double bound =
            arrived - static_cast<double>(framesSoFar) / static_cast<double>(SoundServer::kRate);
        const std::lock_guard lock(m_mutex);
        m_samples.insert(m_samples.end(), piece.begin(), piece.end());
        if (!m_frameZero || bound < *m_frameZero) {
            m_frameZero = bound;
        }
        m_pieceBounds.emplace_back(arrived, bound);
        // Set after the piece is stored, so the constructor never returns a started recording
        // without samples.
        m_started.store(true);
    }
    recorder.terminate();
    if (!recorder.waitForFinished(3000)) {
        recorder.kill();
        recorder.waitForFinished(3000);
    }
}

void MonitorRecording::stop() {
    m_stop.store(true);
    // The thread is not joinable when parec was missing or after an earlier stop(), so calling
    // this again does nothing.
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::vector<float> MonitorRecording::samples() const {
    const std::lock_guard lock(m_mutex);
    return m_samples;
}

std::size_t MonitorRecording::frames() const {
    const std::lock_guard lock(m_mutex);
    return m_samples.size() / 2;
}

std::optional<double> MonitorRecording::frameZeroSecondsAfter(double seconds) const {
    const std::lock_guard lock(m_mutex);
    std::optional<double> least;
    for (const auto& [arrived, bound] : m_pieceBounds) {
        // With pieces (arrived 10, bound 5) and (arrived 20, bound 8), asking from 15 gives 8,
        // while the minimum over the whole recording is 5.
        if (arrived >= seconds && (!least || bound < *least)) {
            least = bound;
        }
    }
    return least;
}

std::optional<double> MonitorRecording::frameZeroSeconds() const {
    const std::lock_guard lock(m_mutex);
    return m_frameZero;
}

} // namespace orvante::test
