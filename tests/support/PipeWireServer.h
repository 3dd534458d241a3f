#pragma once

#include "support/SoundServer.h"

#include <QProcess>
#include <memory>
#include <vector>

namespace orvante::test {

// A private PipeWire stack as the sound server (see SoundServer), as a desktop session runs it:
// a session bus of its own, PipeWire, its session manager WirePlumber and its PulseAudio service,
// with their defaults. Its JACK service serves any JACK client started through `pw-jack` with
// jackEnvironment(); the JACK graph is driven by PipeWire's own dummy driver.
class PipeWireServer : public SoundServer {
public:
    PipeWireServer();
    ~PipeWireServer() override;

    // The PulseAudio service's process.
    qint64 pid() const override;
    // Kills PipeWire, its session manager and its PulseAudio service (the session bus stays, as
    // a desktop's does).
    void killHard() override;
    // Runs the graph in cycles of `frames` (at 48 kHz) whatever its clients ask for, as a desktop
    // where another program asked for PipeWire's default; false when that could not be set.
    bool forceQuantum(int frames);
    // For a JACK client to be started with `pw-jack`: this stack, and nothing of a JACK server.
    QProcessEnvironment jackEnvironment() const;

protected:
    bool launch(int timeoutMs) override;
    void stop() override;
    QString socketPath() const override;
    bool addNullSink() override;

private:
    QProcess* spawn(const QString& name, const QStringList& arguments,
                    const QProcessEnvironment& environment);
    QProcess* running(const QString& name) const;
    void end(const QString& name);
    QString busAddress() const;

    std::vector<std::pair<QString, std::unique_ptr<QProcess>>> m_processes; // in start order
};

} // namespace orvante::test
