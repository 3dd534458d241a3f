#include "sound/input/SystemSoundInput.h"

#include "sound/engine/AudioEngine.h"
#include "sound/input/PulseAudioInput.h"
#include "sound/input/SdlAudioInput.h"
#include "sound/input/ServerLatency.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace orvante {

namespace {
// Often enough that a moment in which the output fell behind is soon seen.
constexpr auto MeasureInterval = std::chrono::milliseconds(100);
constexpr std::size_t MeasureTries = 3;

// The desktop's sound server when it answers: read straight from it, nothing it captures is lost
// after a stall. Its answer holds: where it has no source, or hangs, the audio library would ask
// the same server (and fails badly where the server names no default source, or waits for ever
// where it hangs). Without such a server, the audio library's default capture device.
std::unique_ptr<InputDevice> OpenDefaultInput() {
    bool serverAnswered = false;
    if (auto input = PulseAudioInput::open(&serverAnswered); input || serverAnswered)
        return input;
    return SdlAudioInput::open();
}

bool DefaultInputExists() {
    const std::optional<bool> found = PulseAudioInput::exists();
    return found ? *found : SdlAudioInput::exists();
}
} // namespace

SystemSoundInput::SystemSoundInput(AudioEngine& engine, Attach attach)
    : m_engine(engine), m_attach(std::move(attach)) {
    m_thread = std::thread([this] { run(); });
}

SystemSoundInput::~SystemSoundInput() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread.join();
    setRecordedNow(false);
}

void SystemSoundInput::post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void SystemSoundInput::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto ready = [this] { return m_stop || !m_jobs.empty(); };
        if (m_open.load()) {
            if (!m_wake.wait_for(lock, MeasureInterval, ready)) {
                lock.unlock();
                measure();
                lock.lock();
                continue;
            }
        } else {
            m_wake.wait(lock, [&] { return ready() || m_open.load(); });
        }
        if (m_stop)
            return;
        if (m_jobs.empty())
            continue; // the input opened: measured from now on
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

void SystemSoundInput::findDevice(Answer answer) {
    post([this, answer = std::move(answer)] {
        // An input already open is there, and asking the library again would not be cheaper.
        answer(isRecorded() || DefaultInputExists());
    });
}

void SystemSoundInput::setRecorded(bool recorded, Answer answer) {
    post([this, recorded, answer = std::move(answer)] { answer(setRecordedNow(recorded)); });
}

bool SystemSoundInput::setRecordedNow(bool recorded) {
    std::lock_guard lock(m_switchMutex);
    if (recorded == (m_input != nullptr))
        return recorded;
    if (!recorded) {
        m_open.store(false);
        m_server.reset();
        m_placements.reset();
        m_attach(nullptr);
        m_input.reset();
        return false;
    }
    m_input = OpenDefaultInput();
    if (!m_input)
        return false;
    m_attach(&m_input->stream());
    measure();
    {
        std::lock_guard wakeLock(m_mutex);
        m_open.store(true); // measured again every few seconds from now on
    }
    m_wake.notify_all();
    return true;
}

void SystemSoundInput::measure() {
    std::lock_guard lock(m_switchMutex);
    if (!m_input) {
        m_server.reset();
        return;
    }
    InputStream& stream = m_input->stream();
    if (!m_server) {
        m_server = std::make_unique<ServerLatency>([this] { return m_engine.renderedFrames(); });
    }
    // A few answers in a row; the middle one is kept (one may have come as the output or the
    // input was between two pieces).
    std::vector<std::pair<qint64, qint64>> offsets; // offset, engine frame
    for (std::size_t i = 0; i < MeasureTries * 4 && offsets.size() < MeasureTries; ++i) {
        const auto sample = m_server->measure();
        if (!sample && !m_server->connected())
            return; // no such server: the recording estimates it from the devices' timing
        if (!sample)
            continue;
        const qint64 inputZeroNs = stream.clock().frameZeroNs();
        if (inputZeroNs == ClockFit::Unknown)
            return; // nothing has come in yet
        // The output's latest frame is heard once the server's buffer and the sink's latency
        // have passed; the input frame captured then came in a source latency later, at the
        // pace its pieces have been coming (ClockFit). A monitor instead hands a frame on when
        // its sink renders it, the sink's latency before it is heard.
        const qint64 heardNs = sample->outputAtNs + sample->outputNs;
        const qint64 inputFrame = std::llround(
            static_cast<double>(heardNs + sample->inputNs - sample->monitorLeadNs - inputZeroNs) *
            AudioEngine::SampleRate / 1e9);
        offsets.emplace_back(inputFrame - sample->outputFrames, sample->outputFrames);
    }
    if (offsets.empty())
        return;
    const auto chosen = offsets.begin() + static_cast<std::ptrdiff_t>(offsets.size() / 2);
    std::nth_element(offsets.begin(), chosen, offsets.end());
    const auto [offset, frame] = *chosen;
    stream.addPlacement(frame, m_placements.add(offset));
}

bool SystemSoundInput::isRecorded() const {
    std::lock_guard lock(m_switchMutex);
    return m_input != nullptr;
}

} // namespace orvante
