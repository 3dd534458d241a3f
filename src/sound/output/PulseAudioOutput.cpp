#include "sound/output/PulseAudioOutput.h"

#include "sound/engine/ClockFit.h"
#include "sound/server/PulseServerProbe.h"

#include <chrono>
#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace orvante {

namespace {

// The whole way from the engine to the speaker: the server asks for more as it plays, so a
// message reaches the ear at most about this long after the engine takes it. Shorter buffers
// underrun on a busy machine (each underrun costs a moment of sound, though not its timing).
constexpr int TargetLatencyMs = 30;
constexpr int FrameBytes = static_cast<int>(sizeof(float)) * AudioEngine::Channels;
constexpr std::uint32_t TargetBytes =
    static_cast<std::uint32_t>(AudioEngine::SampleRate / 1000 * TargetLatencyMs * FrameBytes);
constexpr pa_sample_spec kSampleFormat{PA_SAMPLE_FLOAT32NE, AudioEngine::SampleRate,
                                       AudioEngine::Channels};
// How often, while the stream plays, the server is asked how long its sound takes to be heard.
constexpr long long TimingIntervalNs = 100'000'000;
// How long a stream that begins to play may wait for its sink's block under way.
constexpr long long StartGraceNs = 2'000'000'000;

long long nowNs() {
    return ClockFit::nowNs();
}

void unref(pa_operation* operation) {
    if (operation)
        pa_operation_unref(operation);
}

// The audio thread runs ahead of every other when the system lets it (it asks quietly, and goes
// on as it is when refused).
void raiseThreadPriority() {
    sched_param param{};
    param.sched_priority = std::max(sched_get_priority_min(SCHED_FIFO), 10);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

} // namespace

std::unique_ptr<PulseAudioOutput> PulseAudioOutput::open(AudioEngine& engine) {
    if (!PulseServerMayExist())
        return nullptr;
    std::unique_ptr<PulseAudioOutput> output(new PulseAudioOutput(engine));
    if (!output->connect())
        return nullptr;
    return output;
}

PulseAudioOutput::PulseAudioOutput(AudioEngine& engine) : m_engine(engine) {}

bool PulseAudioOutput::connect() {
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0 || !m_client.connect("music"))
        return false;
    m_client.lock();
    m_stream = pa_stream_new(m_client.context(), "Playback", &kSampleFormat, nullptr);
    bool ready = m_stream != nullptr;
    if (ready) {
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = TargetBytes;
        // Never wait to refill after an underrun: the frames missed are dropped, not delayed.
        buffer.prebuf = 0;
        buffer.minreq = static_cast<std::uint32_t>(-1);
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        pa_stream_set_state_callback(m_stream, &PulseAudioOutput::onStreamState, this);
        pa_stream_set_write_callback(m_stream, &PulseAudioOutput::onWrite, this);
        pa_stream_set_underflow_callback(m_stream, &PulseAudioOutput::onUnderflow, this);
        // Without pre-buffering the server starts nothing by itself: the stream plays once its
        // first data is written (write()).
        const auto flags =
            static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
        ready =
            pa_stream_connect_playback(m_stream, nullptr, &buffer, flags, nullptr, nullptr) == 0 &&
            m_client.waitForStream(m_stream);
    }
    if (ready) {
        // The sink, and the server as it calls itself (PulseAudio, or another speaking its
        // protocol, such as PipeWire).
        const QString server = m_client.serverName();
        m_name = QStringLiteral("%1 (%2)").arg(
            QString::fromUtf8(pa_stream_get_device_name(m_stream)),
            server.isEmpty() ? QStringLiteral("sound server") : server);
        m_wakeEvent = m_client.api()->io_new(m_client.api(), m_wakeFd, PA_IO_EVENT_INPUT,
                                             &PulseAudioOutput::onWakeEvent, this);
        m_lastRequestNs.store(nowNs());
        m_playingSinceNs.store(nowNs());
        m_engine.setIdlePuller(this);
    }
    m_client.unlock();
    return ready;
}

PulseAudioOutput::~PulseAudioOutput() {
    m_client.lock();
    if (m_stream) {
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
    }
    if (m_wakeEvent)
        m_client.api()->io_free(m_wakeEvent);
    m_client.unlock();
    m_client.stop();
    // Not pulling any more: the engine's clock is no longer this output's.
    if (m_wakeEvent)
        m_engine.setIdlePuller(nullptr);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool PulseAudioOutput::isLost() const {
    return m_lost.load() || m_client.isLost();
}

std::optional<qint64> PulseAudioOutput::lastAskedNs() const {
    // Paused, the stream asks for nothing, and rightly so. Once it plays, the server may finish
    // the block its sink had begun before it takes the stream's sound (a null sink's can last
    // seconds while nothing else plays): until it asks again after the first request (which
    // only fills the buffer) it counts as asking, for a while.
    if (m_paused.load())
        return std::nullopt;
    const long long asked = m_lastRequestNs.load(std::memory_order_relaxed);
    if (m_requestsSincePlaying.load(std::memory_order_relaxed) >= 2)
        return asked;
    return std::max<qint64>(asked, m_playingSinceNs.load(std::memory_order_relaxed) + StartGraceNs);
}

void PulseAudioOutput::onStreamState(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseAudioOutput*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        output->m_lost.store(true);
    output->m_client.signal();
}

void PulseAudioOutput::onUnderflow(pa_stream* /*stream*/, void* self) {
    static_cast<PulseAudioOutput*>(self)->m_underruns.fetch_add(1);
}

void PulseAudioOutput::onWrite(pa_stream* /*stream*/, std::size_t bytes, void* self) {
    static_cast<PulseAudioOutput*>(self)->write(bytes);
}

void PulseAudioOutput::write(std::size_t bytes) {
    static thread_local bool raised = false;
    if (!raised) {
        raiseThreadPriority();
        raised = true;
    }
    m_lastRequestNs.store(nowNs(), std::memory_order_relaxed);
    m_requestsSincePlaying.fetch_add(1, std::memory_order_relaxed);
    if (m_paused.load())
        return; // a request still on its way when the stream paused
    if (!render(bytes))
        return;
    askTiming();
    if (pa_stream_is_corked(m_stream) == 1) {
        // The first data, or the first after a pause, is on its way: the stream may play.
        m_playingSinceNs.store(nowNs(), std::memory_order_relaxed);
        m_requestsSincePlaying.store(0, std::memory_order_relaxed);
        unref(pa_stream_cork(m_stream, 0, nullptr, nullptr));
        return;
    }
    pauseWhenIdle();
}

bool PulseAudioOutput::render(std::size_t bytes) {
    while (bytes >= static_cast<std::size_t>(FrameBytes)) {
        void* data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data) {
            m_lost.store(true);
            return false;
        }
        const int frames = static_cast<int>(std::min(size, bytes) / FrameBytes);
        if (frames == 0) {
            pa_stream_cancel_write(m_stream);
            break;
        }
        m_engine.render(static_cast<float*>(data), frames);
        const auto written = static_cast<std::size_t>(frames) * FrameBytes;
        if (pa_stream_write(m_stream, data, written, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            m_lost.store(true);
            return false;
        }
        bytes -= written;
    }
    return true;
}

void PulseAudioOutput::askTiming() {
    const long long now = nowNs();
    if (m_timingAsked || now - m_timingAskedNs < TimingIntervalNs)
        return;
    pa_operation* operation =
        pa_stream_update_timing_info(m_stream, &PulseAudioOutput::onTiming, this);
    m_timingAsked = operation != nullptr;
    m_timingAskedNs = now;
    unref(operation);
}

void PulseAudioOutput::onTiming(pa_stream* stream, int success, void* self) {
    auto* output = static_cast<PulseAudioOutput*>(self);
    output->m_timingAsked = false;
    if (!success || output->m_paused.load() || pa_stream_is_corked(stream) != 0)
        return;
    // How long until the next frame written is heard: the server's buffer, the sink's and the
    // way to the speaker (negative after an underrun, for frames the server skipped).
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream, &latency, &negative) != 0)
        return;
    const long long now = nowNs();
    const auto untilHeard = static_cast<long long>(latency) * 1000;
    output->m_engine.publishHeard(
        {output->m_engine.renderedFrames(), negative ? now - untilHeard : now + untilHeard, now});
}

void PulseAudioOutput::pauseWhenIdle() {
    if (!m_engine.isIdle()) {
        m_idleSinceNs = 0;
        return;
    }
    const long long now = nowNs();
    if (m_idleSinceNs == 0) {
        m_idleSinceNs = now;
        return;
    }
    if (now - m_idleSinceNs < static_cast<long long>(IdlePauseMs) * 1'000'000)
        return;
    m_pausedFrame.store(m_engine.renderedFrames());
    m_pausedNs.store(now);
    m_paused.store(true);
    // A message posted while this thread decided sees the pause, or this thread sees it.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!m_engine.isIdle()) {
        m_paused.store(false);
        m_idleSinceNs = 0;
        return;
    }
    unref(pa_stream_cork(m_stream, 1, nullptr, nullptr));
}

void PulseAudioOutput::resume() {
    if (!m_paused.load())
        return;
    // Every source is idle while paused: the frames slept through need no rendering.
    m_engine.skipIdleFrames(framesDue());
    m_idleSinceNs = 0;
    m_lastRequestNs.store(nowNs(), std::memory_order_relaxed);
    m_paused.store(false);
    // The server's buffer still holds the silence from before the pause: dropped, so that what
    // comes next plays at once. The server asks for a full buffer after the flush; the stream
    // plays again once that is written (write()).
    unref(pa_stream_flush(m_stream, &PulseAudioOutput::onFlushed, this));
}

void PulseAudioOutput::onFlushed(pa_stream* stream, int /*success*/, void* self) {
    // Normally the server's request after the flush came first and the stream plays again; if
    // none came, a full buffer is written now.
    if (pa_stream_is_corked(stream) == 1)
        static_cast<PulseAudioOutput*>(self)->write(TargetBytes);
}

void PulseAudioOutput::onWakeEvent(pa_mainloop_api* /*api*/, pa_io_event* /*event*/, int fd,
                                   pa_io_event_flags_t /*flags*/, void* self) {
    auto* output = static_cast<PulseAudioOutput*>(self);
    eventfd_t count = 0;
    eventfd_read(fd, &count);
    output->m_wakeSignalled.store(false);
    output->resume();
}

void PulseAudioOutput::wake() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!m_paused.load() || m_wakeSignalled.exchange(true))
        return;
    eventfd_write(m_wakeFd, 1);
}

qint64 PulseAudioOutput::framesDue() const {
    if (!m_paused.load())
        return 0;
    const long long elapsed = nowNs() - m_pausedNs.load();
    return m_pausedFrame.load() + elapsed / 1000 * AudioEngine::SampleRate / 1000000;
}

} // namespace orvante
