/*
 * Runs a PulseAudio main loop by hand on the caller's thread, so callbacks fire only while
 * iterate() turns it and the query structs on the stack need no lock. measure() connects or reuses
 * the connection, asks for the lists of playback and recording streams together, turns the loop
 * until both have ended, then asks about the sink behind the source. One deadline, fixed at the
 * start, bounds these waits. A failed exchange drops the connection, while an answer that is
 * merely unusable keeps it.
 */
#include "sound/input/ServerLatency.h"

#include "sound/engine/ClockFit.h"

#include <QByteArray>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <unistd.h>

namespace orvante {

namespace {

struct Query {
    QByteArray pid = QByteArray::number(static_cast<qlonglong>(getpid()));
    std::function<qint64()> outputFrames;
    int pending = 0;
    qint64 framesAsked = 0;
    bool steady = false;
    bool haveOutput = false;
    bool haveInput = false;
    quint32 source = PA_INVALID_INDEX;
    ServerLatency::Sample sample;

    // The process id is compared as text, and a client may have set none.
    bool ours(const pa_proplist* properties) const {
        const char* id = pa_proplist_gets(properties, PA_PROP_APPLICATION_PROCESS_ID);
        return id && pid == id;
    }
};

void onSinkInput(pa_context*, const pa_sink_input_info* info, int eol, void* data) {
    auto* query = static_cast<Query*>(data);
    // A non-zero `eol` closes the list, on its end or on an error, and `info` holds nothing to
    // read then. A list that failed thus counts as ended, with no stream found.
    if (eol) {
        --query->pending;
        return;
    }
    if (!query->haveOutput && !info->corked && query->ours(info->proplist)) {
        query->haveOutput = true;
        query->sample.outputAtNs = ClockFit::nowNs();
        query->sample.outputFrames = query->outputFrames();
        // The output took a piece while the question was on its way: which frames the
        // server's answer counts is not known.
        query->steady = query->sample.outputFrames == query->framesAsked;
        // Microseconds to nanoseconds: a buffer of 20000 and a sink latency of 5000 give
        // 25,000,000 ns.
        query->sample.outputNs = static_cast<qint64>(info->buffer_usec + info->sink_usec) * 1000;
    }
}

void onSourceOutput(pa_context*, const pa_source_output_info* info, int eol, void* data) {
    auto* query = static_cast<Query*>(data);
    if (eol) {
        --query->pending;
        return;
    }
    if (!query->haveInput && !info->corked && query->ours(info->proplist)) {
        query->haveInput = true;
        query->sample.inputNs = static_cast<qint64>(info->source_usec) * 1000;
        query->source = info->source;
    }
}

// Which sink a source monitors, and that sink's configured latency.
struct MonitorQuery {
    int pending = 1;
    quint32 sink = PA_INVALID_INDEX;
    qint64 latencyNs = 0;
};

void onSource(pa_context*, const pa_source_info* info, int eol, void* data) {
    auto* query = static_cast<MonitorQuery*>(data);
    if (eol) {
        --query->pending;
        return;
    }
    query->sink = info->monitor_of_sink;
}

void onSink(pa_context*, const pa_sink_info* info, int eol, void* data) {
    auto* query = static_cast<MonitorQuery*>(data);
    if (eol) {
        --query->pending;
        return;
    }
    query->latencyNs = static_cast<qint64>(info->configured_latency) * 1000;
}

} // namespace

struct ServerLatency::Connection {
    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
};

ServerLatency::ServerLatency(std::function<qint64()> outputFrames)
    : m_outputFrames(std::move(outputFrames)) {}

ServerLatency::~ServerLatency() {
    disconnect();
}

void ServerLatency::disconnect() {
    if (!m_connection)
        return;
    if (m_connection->context) {
        // The context works through the loop's API, so it is released before the loop is freed.
        pa_context_disconnect(m_connection->context);
        pa_context_unref(m_connection->context);
    }
    if (m_connection->loop)
        pa_mainloop_free(m_connection->loop);
    delete m_connection;
    m_connection = nullptr;
}

bool ServerLatency::iterate() {
    // Wakes at least every 10 ms to look at the deadline.
    pa_mainloop* loop = m_connection->loop;
    return pa_mainloop_prepare(loop, 10'000) >= 0 && pa_mainloop_poll(loop) >= 0 &&
           pa_mainloop_dispatch(loop) >= 0;
}

bool ServerLatency::connect(qint64 deadlineNs) {
    // A context that is no longer ready, say after the server went away, is torn down and built
    // anew.
    if (m_connection && pa_context_get_state(m_connection->context) == PA_CONTEXT_READY)
        return true;
    disconnect();
    m_connection = new Connection;
    m_connection->loop = pa_mainloop_new();
    // A failure from here on leaves a half-built connection behind, which measure() clears.
    if (!m_connection->loop)
        return false;
    m_connection->context =
        pa_context_new(pa_mainloop_get_api(m_connection->loop), "orvante latency");
    if (!m_connection->context ||
        pa_context_connect(m_connection->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    while (ClockFit::nowNs() < deadlineNs) {
        const pa_context_state_t state = pa_context_get_state(m_connection->context);
        if (state == PA_CONTEXT_READY)
            return true;
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED || !iterate())
            return false;
    }
    return false;
}

// Turns the loop until the callbacks have brought `pending`, a reference into the caller's query,
// down to zero. On a timeout the operation is cancelled, because its callback would otherwise
// write into a query whose stack frame is gone.
bool ServerLatency::answered(pa_operation* operation, const int& pending, qint64 deadlineNs) {
    if (!operation)
        return false;
    while (pending > 0 && ClockFit::nowNs() < deadlineNs && iterate()) {
    }
    if (pending > 0)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return pending == 0;
}

qint64 ServerLatency::monitorLead(quint32 source, qint64 deadlineNs) {
    MonitorQuery query;
    pa_context* context = m_connection->context;
    if (!answered(pa_context_get_source_info_by_index(context, source, onSource, &query),
                  query.pending, deadlineNs) ||
        query.sink == PA_INVALID_INDEX)
        return 0;
    // The first question counted this down to zero; without a fresh 1, the second would pass as
    // answered before its reply came.
    query.pending = 1;
    if (!answered(pa_context_get_sink_info_by_index(context, query.sink, onSink, &query),
                  query.pending, deadlineNs))
        return 0;
    return query.latencyNs;
}

std::optional<ServerLatency::Sample> ServerLatency::measure(int timeoutMs) {
    const qint64 deadline = ClockFit::nowNs() + qint64{timeoutMs} * 1'000'000;
    if (!connect(deadline)) {
        disconnect();
        return std::nullopt;
    }
    Query query;
    query.outputFrames = m_outputFrames;
    query.pending = 2;
    // Taken before the questions go out: if it is 48000 here and 48256 when the output's answer
    // arrives, the sample is not steady and is dropped.
    query.framesAsked = m_outputFrames();
    pa_context* context = m_connection->context;
    pa_operation* first = pa_context_get_sink_input_info_list(context, onSinkInput, &query);
    pa_operation* second = pa_context_get_source_output_info_list(context, onSourceOutput, &query);
    bool failed = !first || !second;
    while (!failed && query.pending > 0 && ClockFit::nowNs() < deadline)
        failed = !iterate();
    // Both callbacks point at the local query, so neither operation may stay active after this
    // call returns.
    for (pa_operation* operation : {first, second}) {
        if (operation) {
            pa_operation_cancel(operation);
            pa_operation_unref(operation);
        }
    }
    if (failed || query.pending > 0) {
        disconnect(); // the next question starts afresh
        return std::nullopt;
    }
    if (!query.haveOutput || !query.haveInput || !query.steady)
        return std::nullopt;
    query.sample.monitorLeadNs = monitorLead(query.source, deadline);
    return query.sample;
}

} // namespace orvante
