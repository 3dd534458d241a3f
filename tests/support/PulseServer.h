#pragma once

#include "support/SoundServer.h"

#include <QProcess>

namespace orvante::test {

// The PulseAudio daemon as a private sound server (see SoundServer): no configuration file, just
// the null sink and the protocol's socket.
class PulseServer : public SoundServer {
public:
    PulseServer();
    ~PulseServer() override;

    qint64 pid() const override { return m_process.processId(); }
    void killHard() override;

protected:
    bool launch(int timeoutMs) override;
    void stop() override;
    QString socketPath() const override { return m_folder.filePath(QStringLiteral("native")); }
    bool addNullSink() override { return true; }

private:
    QProcess m_process;
};

} // namespace orvante::test
