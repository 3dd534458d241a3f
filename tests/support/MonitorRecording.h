#pragma once

#include <QString>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace orvante::test {

class SoundServer;

// Records what a private sound server's null sink plays (its monitor source) with the server's
// command-line recorder, as 44.1 kHz float stereo read from a pipe as it comes.
//
// Where a recorded frame sits in time: every piece of the recording is stamped with the
// steady-clock time it arrived. A frame cannot arrive before the sink has played it, so each
// piece ending at frame n gives an upper bound arrival - n / rate for the time of frame 0; the
// smallest of these over the whole recording is the piece that waited least in the server and
// the pipe, which leaves the recorder's own latency out. The null sink plays to the same
// monotonic clock, so frame m sounded at frameZero + m / rate on the clock the test reads.
class MonitorRecording {
public:
    explicit MonitorRecording(const SoundServer& server);
    ~MonitorRecording();
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    // False when the recorder could not be started (see error()).
    bool isRecording() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    // Ends the recording (what has arrived is kept).
    void stop();
    // Interleaved stereo recorded so far.
    std::vector<float> samples() const;
    std::size_t frames() const;
    // Steady-clock seconds (std::chrono::steady_clock) at which frame 0 sounded; nullopt before
    // anything arrived.
    std::optional<double> frameZeroSeconds() const;
    // The same from the pieces that arrived at `seconds` (steady clock) or later alone: where the
    // recording has a gap (a PipeWire sink that went idle delivers nothing to its monitor), the
    // frames after the gap lie that much later than frameZeroSeconds() makes them.
    std::optional<double> frameZeroSecondsAfter(double seconds) const;

    static double nowSeconds();

private:
    void run(QString program, QStringList arguments, QString server);

    mutable std::mutex m_mutex;
    std::vector<float> m_samples;
    std::optional<double> m_frameZero;
    // Each piece's arrival and its bound for the time of frame 0.
    std::vector<std::pair<double, double>> m_pieceBounds;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_started{false};
    QString m_error;
    std::thread m_thread;
};

} // namespace orvante::test
