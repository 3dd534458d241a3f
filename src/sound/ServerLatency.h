#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>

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

    struct Connection;
    Connection* m_connection = nullptr;
    std::function<qint64()> m_outputFrames;
};

} // namespace orvante
