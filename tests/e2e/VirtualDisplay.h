#pragma once

#include <QString>
#include <sys/types.h>

namespace orvante::e2e {

// A private X server (Xvfb) on the first free display number, for as long as this object lives.
// The server is told to die with the test process, so a test that is killed leaves none behind.
class VirtualDisplay {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    // Starts the server and waits (at most `timeoutMs`) until it accepts clients.
    explicit VirtualDisplay(int timeoutMs = 20000);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool isRunning() const { return !m_name.isEmpty(); }
    // ":N", or empty when the server did not start (see error()).
    const QString& name() const { return m_name; }
    const QString& error() const { return m_error; }

private:
    void stop();

    pid_t m_pid = -1;
    QString m_name;
    QString m_error;
};

} // namespace orvante::e2e
