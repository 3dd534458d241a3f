#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>
#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace orvante::test {

class ScopedEnvironment;

// A private desktop sound server for as long as this object lives, speaking the PulseAudio
// protocol on a Unix socket any local client may use: a PulseAudio daemon, or a PipeWire stack
// (PipeWire, its session manager and its PulseAudio service, as today's desktops run). Each has
// its own runtime folder and one null sink (no sound card needed) as the default sink, with that
// sink's monitor as the default source; every process of it is told to die with the test process
// and is stopped on every path when this object goes.
class SoundServer {
public:
    enum class Kind { PulseAudio, PipeWire };
    // Every kind, for the tests that run against each (::testing::ValuesIn).
    static constexpr std::array<Kind, 2> kAllKinds{Kind::PulseAudio, Kind::PipeWire};
    // Names such a test's instances by their server ("PulseAudio", "PipeWire").
    struct KindName {
        template <class ParamInfo> std::string operator()(const ParamInfo& info) const {
            return kindName(info.param);
        }
    };

    static constexpr const char* kSink = "orvante_null";
    // What the tests record the sink at.
    static constexpr int kRate = 44100;

    // Starts a server of this kind and waits (at most `timeoutMs`) until it accepts clients and
    // has its null sink; see isRunning() and error().
    static std::unique_ptr<SoundServer> start(Kind kind, int timeoutMs = 20000);
    virtual ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    Kind kind() const { return m_kind; }
    // "PulseAudio" or "PipeWire", for test names and messages.
    static std::string kindName(Kind kind);

    bool isRunning() const { return m_running && m_error.isEmpty(); }
    // Why it is not running.
    const QString& error() const { return m_error; }
    // The name the server gives itself ("pulseaudio", "PulseAudio (on PipeWire 0.3.65)").
    const QString& serverName() const { return m_serverName; }
    // The process that answers the sound protocol (stopped with SIGSTOP, the server hangs).
    virtual qint64 pid() const = 0;

    // "unix:<socket>", what PULSE_SERVER takes.
    QString address() const;
    // The source that records what the null sink plays.
    static QString monitorSource() { return QLatin1String(kSink) + QStringLiteral(".monitor"); }
    // Points a client's environment at this server (and its audio library at this kind of
    // server), replacing any choice the environment had.
    virtual void addTo(QProcessEnvironment& environment) const;
    // The same for this process, for as long as `environment` lives.
    virtual void addTo(ScopedEnvironment& environment) const;
    QProcessEnvironment clientEnvironment() const;
    // Runs the server's command-line client with `arguments`; true when it succeeded. `output`
    // receives what it printed (its errors when it failed).
    bool pactl(const QStringList& arguments, QString* output = nullptr) const;

    // Ends the server at once with SIGKILL, as a crash would.
    virtual void killHard() = 0;
    // Starts it again on the same socket (after killHard); true when it accepts clients.
    bool restart(int timeoutMs = 20000);

protected:
    SoundServer(Kind kind, const char* folderPrefix);
    // Starts the server's processes; false (with error()) when they do not come up in time.
    virtual bool launch(int timeoutMs) = 0;
    virtual void stop() = 0;
    // The socket of the PulseAudio protocol, inside the runtime folder.
    virtual QString socketPath() const = 0;
    // The environment the server's own processes run in: everything in its folder.
    QProcessEnvironment serverEnvironment() const;
    // Makes the null sink where the server has none yet (a PulseAudio daemon is given it on its
    // command line).
    virtual bool addNullSink() = 0;
    // Waits until the socket at `path` accepts a client, while `alive` holds.
    static bool waitForSocket(const QString& path, int timeoutMs,
                              const std::function<bool()>& alive);
    // Brings the server up: launched, the null sink made the default sink and its monitor the
    // default source.
    bool bringUp(int timeoutMs);
    void fail(const QString& why);
    // The log files in the runtime folder, for error().
    QString logs() const;

    QTemporaryDir m_folder;

private:
    bool makeNullSinkTheDefault(int timeoutMs);

    Kind m_kind;
    QString m_serverName;
    bool m_running = false;
    QString m_error;
};

void PrintTo(SoundServer::Kind kind, std::ostream* out);

} // namespace orvante::test
