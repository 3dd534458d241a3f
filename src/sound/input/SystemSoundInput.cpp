#include "sound/input/SystemSoundInput.h"

#include "sound/engine/AudioEngine.h"
#include "sound/input/PulseAudioInput.h"
#include "sound/input/SdlAudioInput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace orvante {

namespace {
// Often enough that a moment in which the output fell behind is soon seen.
constexpr auto MeasureInterval = std::chrono::milliseconds(100);
// How old a device's measurement may be and still say where its stream stands now.
constexpr qint64 FreshNs = 500'000'000;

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
        m_recorded.store(false);
        m_placements.reset();
        m_attach(nullptr);
        m_input.reset();
        return false;
    }
    m_input = OpenDefaultInput();
    if (!m_input)
        return false;
    m_recorded.store(true);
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
    if (!m_input)
        return;
    InputStream& stream = m_input->stream();
    // Both sides as their devices last measured them, each at most a moment ago (an output
    // that paused, or a device that measures nothing, says nothing of now).
    const std::optional<TimedFrame::Value> heard = m_engine.heard();
    const std::optional<TimedFrame::Value> sounded = stream.sounded();
    const qint64 now = ClockFit::nowNs();
    if (!heard || !sounded || now - heard->learntNs > FreshNs || now - sounded->learntNs > FreshNs)
        return; // the recording estimates it from the devices' timing
    if (heard->learntNs == m_lastHeardNs && sounded->learntNs == m_lastSoundedNs)
        return; // nothing new
    m_lastHeardNs = heard->learntNs;
    m_lastSoundedNs = sounded->learntNs;
    // The input frame that sounded when the engine's frame was heard, the frames in between at
    // the stream's rate.
    const qint64 inputFrame =
        sounded->frame + std::llround(static_cast<double>(heard->atNs - sounded->atNs) *
                                      AudioEngine::SampleRate / 1e9);
    stream.addPlacement(heard->frame, m_placements.add(inputFrame - heard->frame));
}

bool SystemSoundInput::isRecorded() const {
    // Never waits for a switch under way (an input being opened on a server that hangs).
    return m_recorded.load();
}

} // namespace orvante
