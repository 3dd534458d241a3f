#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace orvante::test {

// A private JACK server on the dummy driver for one test: a name of its own, made the default
// server of this process (and of the processes it starts) while it lives; stopped and the
// environment restored on every path.
//
// In a process started by RunOnPipeWireJack (its JACK library PipeWire's, a private PipeWire
// stack running), it starts nothing: the server is that stack's JACK service.
class JackServer {
public:
    // Set in the environment of a process whose JACK server is a PipeWire stack's.
    static constexpr const char* kPipeWireVariable = "ORVANTE_TEST_PIPEWIRE_JACK";

    // framesPerPeriod at 48000 Hz.
    explicit JackServer(int framesPerPeriod = 256);
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    // True once clients can connect.
    bool running() const { return m_running; }
    QString name() const { return m_name; }
    QString log() const;
    // Stops the server's process where it stands (it answers nothing until resumed), and lets it
    // go on again: a server that hangs (jackd's only).
    void pause();
    void resume();
    // Stops the server now, as its user does: its clients find it gone. (Not killed: a JACK
    // server that ends without leaving keeps its place in the machine's list of servers, which
    // holds only a few.)
    void terminate();

private:
    QString m_name;
    QProcess m_jackd;
    bool m_running = false;
    bool m_own = false; // a jackd of its own, not PipeWire's service
    QByteArray m_previousServer;
    bool m_hadPreviousServer = false;
};

} // namespace orvante::test
