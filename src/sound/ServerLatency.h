#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>

namespace orvante {

// How long this program's own streams on the desktop's sound server (PulseAudio, or PipeWire
// speaking its protocol) take, as the server measures them: what the output has handed over and
// is not yet heard, and what the input has captured and not yet handed over. Asks the server
// over a connection of its own, kept between questions; blocks for a moment (at most
// `timeoutMs`): never on the window's or the audio thread. One thread at a time.
class ServerLatency {
public:
    struct Sample {
        qint64 outputNs = 0; // output stream: its buffer plus the sink's latency
        qint64 inputNs = 0;  // input stream: the source's latency plus its buffer
        // The program's frame counts read when the server's answers came: frames handed to the
        // output, and frames taken from the input.
        qint64 outputFrames = 0;
        qint64 inputFrames = 0;
        qint64 betweenNs = 0; // the input's answer came this long after the output's
    };

    // Reads the frame counts at the moments the answers come.
    ServerLatency(std::function<qint64()> outputFrames, std::function<qint64()> inputFrames);
    ~ServerLatency();
    ServerLatency(const ServerLatency&) = delete;
    ServerLatency& operator=(const ServerLatency&) = delete;

    // Nullopt when there is no such server, or it shows no output and input of this program.
    std::optional<Sample> measure(int timeoutMs = 1000);

private:
    bool connect(qint64 deadlineNs);
    void disconnect();
    bool iterate();

    struct Connection;
    Connection* m_connection = nullptr;
    std::function<qint64()> m_outputFrames;
    std::function<qint64()> m_inputFrames;
};

} // namespace orvante
