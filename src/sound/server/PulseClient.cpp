/*
 * Runs a sound server connection on a threaded main loop and turns the library's asynchronous
 * answers into blocking waits. connect() starts the loop and waits for the context;
 * waitForStream(), await() and serverName() wait through the same helper, which sleeps until a
 * callback signals. Those three need the caller to hold the lock, whereas connect() and stop()
 * take it themselves.
 */
#include "sound/server/PulseClient.h"

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

namespace orvante {

// Sleeping releases the lock, so callbacks can run; after each signal the condition is checked
// again, whichever callback sent it. A timer on the same loop also signals, after 5000 ms or
// 5,000,000 microseconds.
template <typename Done> bool PulseClient::waitUntil(Done done) {
    struct Timer {
        PulseClient* client;
        bool expired = false;
    } timer{this};
    pa_time_event* event = pa_context_rttime_new(
        m_context, pa_rtclock_now() + static_cast<pa_usec_t>(WaitMs) * 1000,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
            auto* due = static_cast<Timer*>(data);
            due->expired = true;
            due->client->signal();
        },
        &timer);
    bool met = false;
    // The condition is tested before the timer's flag, so an answer that arrives together with the
    // timeout still counts.
    while (!(met = done()) && !timer.expired)
        pa_threaded_mainloop_wait(m_mainloop);
    // Freed before returning, because the timer points at a local variable of this call.
    if (event)
        api()->time_free(event);
    return met;
}

PulseClient::~PulseClient() {
    stop();
}

bool PulseClient::connect(const char* role) {
    m_mainloop = pa_threaded_mainloop_new();
    if (!m_mainloop)
        return false;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "ORVANTE");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, role);
    m_context = pa_context_new_with_proplist(api(), "ORVANTE", properties);
    pa_proplist_free(properties);
    if (!m_context)
        return false;
    pa_context_set_state_callback(m_context, &PulseClient::onContextState, this);
    // The flag keeps the library from starting a server where none runs. After a failure here the
    // loop and context stay allocated until stop() frees them.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(m_mainloop) < 0)
        return false;
    lock();
    const bool settled = waitUntil([this] {
        const pa_context_state_t state = pa_context_get_state(m_context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    // A refused connection settles too, so only silence counts as a timeout.
    m_timedOut = !settled;
    const bool ready = pa_context_get_state(m_context) == PA_CONTEXT_READY;
    unlock();
    return ready;
}

bool PulseClient::waitForStream(pa_stream* stream) {
    waitUntil([stream] {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    return pa_stream_get_state(stream) == PA_STREAM_READY;
}

bool PulseClient::await(pa_operation* operation) {
    if (!operation)
        return false;
    // Cancelling keeps a late callback from writing into the caller's data, such as the local
    // struct in serverName(). A cancelled operation is not done, so the result is false.
    if (!waitUntil(
            [operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }))
        pa_operation_cancel(operation);
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

QString PulseClient::serverName() {
    struct Asked {
        PulseClient* client;
        QString name;
    } asked{this, {}};
    await(pa_context_get_server_info(
        m_context,
        [](pa_context*, const pa_server_info* info, void* data) {
            auto* question = static_cast<Asked*>(data);
            if (info && info->server_name)
                question->name = QString::fromUtf8(info->server_name);
            question->client->signal();
        },
        &asked));
    return asked.name;
}

void PulseClient::stop() {
    if (!m_mainloop)
        return;
    if (m_context) {
        lock();
        // Removed first, since disconnecting ends the context and the callback would mark the
        // connection lost.
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
        unlock();
    }
    // Stopping joins the loop's thread, so the lock must be free by now.
    pa_threaded_mainloop_stop(m_mainloop);
    pa_threaded_mainloop_free(m_mainloop);
    m_mainloop = nullptr;
}

void PulseClient::lock() {
    if (m_mainloop)
        pa_threaded_mainloop_lock(m_mainloop);
}

void PulseClient::unlock() {
    if (m_mainloop)
        pa_threaded_mainloop_unlock(m_mainloop);
}

void PulseClient::signal() {
    pa_threaded_mainloop_signal(m_mainloop, 0);
}

pa_mainloop_api* PulseClient::api() const {
    return pa_threaded_mainloop_get_api(m_mainloop);
}

void PulseClient::onContextState(pa_context* context, void* self) {
    auto* client = static_cast<PulseClient*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        client->m_lost.store(true);
    client->signal();
}

} // namespace orvante
