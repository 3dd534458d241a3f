#pragma once

#include <QString>
#include <atomic>

struct pa_context;
struct pa_mainloop_api;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

namespace orvante {

// A connection to the desktop's PulseAudio (or PipeWire-Pulse) sound server with the client
// library's own thread, for one stream of this program. Its callbacks run on that thread, under
// its lock; everything else that touches the connection or its streams holds the lock. No wait
// for the server lasts longer than `WaitMs`: a server that hangs costs a few seconds, never the
// thread that asked.
class PulseClient {
public:
    PulseClient() = default;
    ~PulseClient(); // stop()
    PulseClient(const PulseClient&) = delete;
    PulseClient& operator=(const PulseClient&) = delete;

    static constexpr int WaitMs = 5000;

    // Connects and starts the thread; `role` is the media role the desktop sees. False when no
    // server answers (`timedOut()` tells whether one is there but did not answer in time). Can
    // block for a moment.
    bool connect(const char* role);
    bool timedOut() const { return m_timedOut; }
    // Waits, under the lock, until `stream` (connected just now) is ready or has failed.
    bool waitForStream(pa_stream* stream);
    // Waits, under the lock, until `operation` is done (its callback signals), and lets go of it;
    // false when it could not be made, the connection ended first or the time was up.
    bool await(pa_operation* operation);
    // Asks, under the lock, the name the server gives itself ("pulseaudio", "PulseAudio (on
    // PipeWire 0.3.65)"); empty when it does not say.
    QString serverName();
    // Ends the connection and the thread: no callback comes after it. The streams are
    // disconnected (under the lock) before.
    void stop();

    // Nothing to lock before connect() made the thread.
    void lock();
    void unlock();
    // Wakes waitForStream (from a stream's state callback).
    void signal();

    pa_context* context() const { return m_context; }
    pa_mainloop_api* api() const;
    // The server went away.
    bool isLost() const { return m_lost.load(); }

private:
    static void onContextState(pa_context* context, void* self);
    // Waits under the lock until `done` holds or the time is up (false then).
    template <typename Done> bool waitUntil(Done done);

    pa_threaded_mainloop* m_mainloop = nullptr;
    pa_context* m_context = nullptr;
    std::atomic<bool> m_lost{false};
    bool m_timedOut = false;
};

} // namespace orvante
