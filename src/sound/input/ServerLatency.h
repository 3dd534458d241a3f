#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>

struct pa_operation;

namespace orvante {

// How long this program's own streams on the desktop's sound server (PulseAudio, or PipeWire
// speaking its protocol) take, as the server measures them: what the output has handed over and
// is not yet heard, and how long the input's source holds what it captures. Asks the server
// over a connection of its own, kept between questions; blocks for a moment (at most
// `timeoutMs`): never on the window's or the audio thread. One thread at a time.
class ServerLatency {
public:
    struct Sample {
        qint64 outputNs = 0; // output stream: its buffer plus the sink's latency
        qint64 inputNs = 0;  // input stream: the source's latency (before the stream's buffer)
        // When the input is the monitor of a sink: how long before a frame is heard the sink
        // renders it, which is when its monitor hands it on (the sink's configured latency;
        // the server reports a monitor's own latency as none).
        qint64 monitorLeadNs = 0;
        // Frames handed to the output when the server's answer about it came, and when that
        // was (steady clock).
        qint64 outputFrames = 0;
        qint64 outputAtNs = 0;
    };

    // Reads the output's frame count at the moment the answer comes.
    explicit ServerLatency(std::function<qint64()> outputFrames);
    ~ServerLatency();
    ServerLatency(const ServerLatency&) = delete;
    ServerLatency& operator=(const ServerLatency&) = delete;

    // Nullopt when there is no such server, it shows no output and input of this program, or
    // the output took more frames while the server was asked (ask again: `connected()`).
    std::optional<Sample> measure(int timeoutMs = 1000);
    bool connected() const { return m_connection != nullptr; }

private:
    bool connect(qint64 deadlineNs);
    void disconnect();
    bool iterate();
    bool answered(pa_operation* operation, const int& pending, qint64 deadlineNs);
    qint64 monitorLead(quint32 source, qint64 deadlineNs);

    struct Connection;
    Connection* m_connection = nullptr;
    std::function<qint64()> m_outputFrames;
};

} // namespace orvante
