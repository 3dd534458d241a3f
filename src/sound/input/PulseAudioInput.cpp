#include "sound/input/PulseAudioInput.h"

#include "sound/engine/AudioEngine.h"
#include "sound/server/PulseServerProbe.h"

#include <QByteArray>
#include <pulse/pulseaudio.h>
#include <vector>

namespace orvante {

namespace {

constexpr int FrameBytes = static_cast<int>(sizeof(float)) * AudioEngine::Channels;
constexpr pa_sample_spec kSampleFormat{PA_SAMPLE_FLOAT32NE, AudioEngine::SampleRate,
                                       AudioEngine::Channels};
// Four seconds, here and on the server: the recording may wait a second for the input's place
// to be measured, and a stalled program finds what was captured meanwhile still there.
constexpr qint64 RingFrames = AudioEngine::SampleRate * 4;
// Small pieces, so that when each piece came says closely when its sound was captured (and, on a
// server that runs in cycles, a piece comes each cycle).
constexpr std::uint32_t FragmentFrames = 128;
// How often the server is asked when the stream's latest sound was captured.
constexpr qint64 TimingIntervalNs = 100'000'000;

} // namespace

PulseAudioInput::PulseAudioInput() : m_stream(RingFrames) {}

std::unique_ptr<PulseAudioInput> PulseAudioInput::open(bool* serverAnswered) {
    if (serverAnswered)
        *serverAnswered = false;
    if (!PulseServerMayExist())
        return nullptr;
    std::unique_ptr<PulseAudioInput> input(new PulseAudioInput());
    const bool connected = input->m_client.connect("production");
    // A server that is there but hangs counts as an answer: nobody else would get one either.
    if (serverAnswered)
        *serverAnswered = connected || input->m_client.timedOut();
    if (!connected)
        return nullptr;
    if (!input->openStream())
        return nullptr;
    return input;
}

std::optional<bool> PulseAudioInput::exists() {
    if (!PulseServerMayExist())
        return std::nullopt;
    PulseClient client;
    if (!client.connect("production"))
        return client.timedOut() ? std::optional<bool>(false) : std::nullopt;
    struct Query {
        PulseClient& client;
        QByteArray source;
        bool found = false;
    } query{client, {}, false};
    client.lock();
    const bool named = client.await(pa_context_get_server_info(
        client.context(),
        [](pa_context*, const pa_server_info* info, void* data) {
            auto* asked = static_cast<Query*>(data);
            if (info && info->default_source_name)
                asked->source = info->default_source_name;
            asked->client.signal();
        },
        &query));
    if (named && !query.source.isEmpty()) {
        client.await(pa_context_get_source_info_by_name(
            client.context(), query.source.constData(),
            [](pa_context*, const pa_source_info* info, int eol, void* data) {
                auto* asked = static_cast<Query*>(data);
                if (info && eol == 0)
                    asked->found = true;
                asked->client.signal();
            },
            &query));
    }
    client.unlock();
    return query.found;
}

bool PulseAudioInput::isMonitorOnPipeWire() {
    // PipeWire's sinks take their sound at the end of a cycle of its graph, and their monitors
    // hand it on in the next: a monitor's frames sounded a cycle before the server's timing
    // says. (PulseAudio's monitors hand a frame on as their sink renders it, and the timing of
    // the stream says so.)
    if (!m_client.serverName().contains(QLatin1String("PipeWire")))
        return false;
    struct Asked {
        PulseClient* client;
        bool monitor = false;
    } asked{&m_client};
    m_client.await(pa_context_get_source_info_by_index(
        m_client.context(), pa_stream_get_device_index(m_record),
        [](pa_context*, const pa_source_info* info, int eol, void* data) {
            auto* question = static_cast<Asked*>(data);
            if (info && eol == 0)
                question->monitor = info->monitor_of_sink != PA_INVALID_INDEX;
            question->client->signal();
        },
        &asked));
    return asked.monitor;
}

bool PulseAudioInput::openStream() {
    m_client.lock();
    m_record = pa_stream_new(m_client.context(), "Recording", &kSampleFormat, nullptr);
    bool ready = m_record != nullptr;
    if (ready) {
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(RingFrames * FrameBytes);
        buffer.tlength = static_cast<std::uint32_t>(-1);
        buffer.prebuf = static_cast<std::uint32_t>(-1);
        buffer.minreq = static_cast<std::uint32_t>(-1);
        buffer.fragsize = FragmentFrames * FrameBytes;
        pa_stream_set_state_callback(m_record, &PulseAudioInput::onStreamState, this);
        pa_stream_set_read_callback(m_record, &PulseAudioInput::onRead, this);
        ready =
            pa_stream_connect_record(m_record, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY) == 0 &&
            m_client.waitForStream(m_record);
    }
    if (ready) {
        // The newest frame of a piece waited for nothing; the piece as a whole was the server's
        // fragment before it was handed over.
        const pa_buffer_attr* granted = pa_stream_get_buffer_attr(m_record);
        m_stream.setLatencyFrames(granted ? granted->fragsize / FrameBytes : FragmentFrames);
        m_cycleLate = isMonitorOnPipeWire();
    }
    m_client.unlock();
    return ready;
}

PulseAudioInput::~PulseAudioInput() {
    if (m_record) {
        m_client.lock();
        pa_stream_set_read_callback(m_record, nullptr, nullptr);
        pa_stream_set_state_callback(m_record, nullptr, nullptr);
        pa_stream_disconnect(m_record);
        pa_stream_unref(m_record);
        m_client.unlock();
    }
    m_client.stop();
}

void PulseAudioInput::onStreamState(pa_stream* /*stream*/, void* self) {
    static_cast<PulseAudioInput*>(self)->m_client.signal();
}

void PulseAudioInput::onRead(pa_stream* /*stream*/, std::size_t /*bytes*/, void* self) {
    static_cast<PulseAudioInput*>(self)->read();
}

void PulseAudioInput::read() {
    if (m_cycleLate)
        m_bursts.arrived(ClockFit::nowNs());
    askTiming();
    // Everything there is, not only the piece announced: after a stall the backlog goes into
    // the stream at once. Every piece counts as come now; ClockFit keeps the earliest-looking
    // times, so a backlog's lateness does not move the input's clock.
    const qint64 nowNs = ClockFit::nowNs();
    std::vector<float> silence;
    for (;;) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        if (pa_stream_peek(m_record, &data, &bytes) < 0 || bytes == 0)
            return;
        const auto frames = static_cast<qint64>(bytes / FrameBytes);
        if (data) {
            m_stream.push(static_cast<const float*>(data), frames, nowNs);
        } else {
            // A hole the server left: silence in its place, so later frames keep theirs.
            silence.assign(static_cast<std::size_t>(frames) * AudioEngine::Channels, 0.0f);
            m_stream.push(silence.data(), frames, nowNs);
        }
        pa_stream_drop(m_record);
    }
}

void PulseAudioInput::askTiming() {
    const qint64 now = ClockFit::nowNs();
    if (m_timingAsked || now - m_timingAskedNs < TimingIntervalNs)
        return;
    pa_operation* operation =
        pa_stream_update_timing_info(m_record, &PulseAudioInput::onTiming, this);
    m_timingAsked = operation != nullptr;
    m_timingAskedNs = now;
    if (operation)
        pa_operation_unref(operation);
}

void PulseAudioInput::onTiming(pa_stream* stream, int success, void* self) {
    auto* input = static_cast<PulseAudioInput*>(self);
    input->m_timingAsked = false;
    // How long ago the next frame to be read sounded: the source's latency, the server's buffer
    // and the way here. For the monitor of a sink the client library counts from when the sink's
    // sound is heard, its latency after the monitor captured it.
    pa_usec_t latency = 0;
    int negative = 0;
    if (!success || pa_stream_get_latency(stream, &latency, &negative) != 0)
        return;
    const qint64 now = ClockFit::nowNs();
    qint64 since = static_cast<qint64>(latency) * 1000 * (negative ? -1 : 1);
    if (input->m_cycleLate) {
        // A cycle's sound comes at once, a cycle apart: the period of its bursts.
        const qint64 cycle = input->m_bursts.periodNs();
        if (cycle == 0)
            return; // not known yet
        since += cycle;
    }
    input->m_stream.publishSounded({input->m_stream.framesWritten(), now - since, now});
}

} // namespace orvante
