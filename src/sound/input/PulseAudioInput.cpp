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
// Small pieces, so that when each piece came says closely when its sound was captured.
constexpr std::uint32_t FragmentFrames = 256;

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

} // namespace orvante
