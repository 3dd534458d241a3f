#include "sound/output/OutputGuard.h"

#include "sound/engine/AudioOutput.h"
#include "sound/output/NullClockOutput.h"

#include <algorithm>
#include <chrono>

namespace orvante {

namespace {
// How often the device is looked at: a loss is noticed within this, and the thread costs
// nothing worth measuring while the device is fine.
constexpr auto kWatchInterval = std::chrono::milliseconds(100);
// A device that asks for no sound for this long while it should has stopped taking it: a running
// one asks every few milliseconds. With the interval above, noticed within 0.6 s.
constexpr qint64 kStalledNs = 500'000'000;
// A device opened afresh that stops again within this is given up.
constexpr qint64 kRestartedSpanNs = 10'000'000'000;
// A look that comes this much later than due: the whole program was held up (a stopped process,
// a machine that gave it no processor), and the device's silence meanwhile says nothing of it.
constexpr qint64 kHeldUpNs = 300'000'000;

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

OutputGuard::OutputGuard(AudioEngine& engine, std::unique_ptr<AudioOutput> first,
                         DeviceOpener openDevice)
    : m_engine(engine), m_openDevice(std::move(openDevice)),
      m_output(first ? std::move(first) : std::make_unique<NullClockOutput>(engine)) {
    m_thread = std::thread([this] { run(); });
}

OutputGuard::~OutputGuard() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_output.reset();
}

void OutputGuard::setMessages(Messages messages) {
    QStringList undelivered;
    {
        const std::lock_guard lock(m_mutex);
        m_messages = messages;
        if (m_messages) {
            undelivered.swap(m_undelivered);
        }
    }
    for (const QString& text : undelivered) {
        messages(text);
    }
}

QString OutputGuard::name() const {
    const std::lock_guard lock(m_mutex);
    // Between two outputs nothing pulls; the null clock is next in any case.
    return m_output ? m_output->name() : QStringLiteral("null clock");
}

bool OutputGuard::isDeviceLost() const {
    const std::lock_guard lock(m_mutex);
    return !m_lostName.isEmpty();
}

qint64 OutputGuard::underruns() const {
    const std::lock_guard lock(m_mutex);
    return m_pastUnderruns + (m_output ? m_output->underruns() : 0);
}

void OutputGuard::retryLostDevice() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_lostName.isEmpty()) {
            return;
        }
        m_retry = true;
    }
    m_wake.notify_all();
}

void OutputGuard::stopOutput() {
    // The output has stopped pulling when its destructor returns.
    std::unique_ptr<AudioOutput> old;
    {
        const std::lock_guard lock(m_mutex);
        old = std::move(m_output);
        if (old)
            m_pastUnderruns += old->underruns();
    }
    old.reset();
}

void OutputGuard::startOutput(std::unique_ptr<AudioOutput> next) {
    if (!next) {
        next = std::make_unique<NullClockOutput>(m_engine);
    }
    const std::lock_guard lock(m_mutex);
    m_output = std::move(next);
}

bool OutputGuard::stalledLocked(qint64 now) const {
    const std::optional<qint64> asked = m_output->lastAskedNs();
    return asked && now - std::max(*asked, m_watchedSinceNs) > kStalledNs;
}

void OutputGuard::run() {
    std::unique_lock lock(m_mutex);
    qint64 lastLookNs = nowNs();
    m_watchedSinceNs = lastLookNs;
    while (!m_stop) {
        m_wake.wait_for(lock, kWatchInterval, [this] { return m_stop || m_retry; });
        if (m_stop) {
            break;
        }
        const qint64 now = nowNs();
        if (now - lastLookNs > kHeldUpNs) {
            m_watchedSinceNs = now;
        }
        lastLookNs = now;
        if (m_retry) {
            m_retry = false;
            m_restartedNs = 0;
            if (reopenLocked(lock)) {
                m_lostName.clear();
                tellLocked(lock,
                           QStringLiteral("The sound output is back: %1.").arg(m_output->name()));
            }
        } else if (m_lostName.isEmpty() && m_output->isLost()) {
            const QString lost = m_output->name();
            lock.unlock();
            stopOutput();
            startOutput({});
            lock.lock();
            m_lostName = lost;
            tellLocked(lock, lostMessage(lost));
        } else if (m_lostName.isEmpty() && stalledLocked(now)) {
            // Whatever the server does with the stream, the sound goes on through a new one, at
            // once; a new one that soon stops too is given up, and the program's own clock
            // keeps the time until Play tries again.
            const QString stalled = m_output->name();
            const bool again = m_restartedNs != 0 && now - m_restartedNs < kRestartedSpanNs;
            m_restartedNs = now;
            tellLocked(
                lock,
                again ? QStringLiteral("The sound output stopped taking sound: %1.").arg(stalled)
                      : QStringLiteral("The sound output stopped taking sound: %1. "
                                       "Starting it again.")
                            .arg(stalled));
            if (!again && reopenLocked(lock)) {
                tellLocked(lock,
                           QStringLiteral("The sound output is back: %1.").arg(m_output->name()));
            } else {
                if (again) {
                    lock.unlock();
                    stopOutput();
                    startOutput({});
                    lock.lock();
                }
                m_lostName = stalled;
                tellLocked(lock, lostMessage(stalled));
            }
        }
    }
}

bool OutputGuard::reopenLocked(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    // Never two pulling at once: what pulls now stops before the device opens, since a device
    // starts pulling as it opens; only when none opens does a null clock start.
    stopOutput();
    std::unique_ptr<AudioOutput> device = m_openDevice ? m_openDevice() : nullptr;
    const bool opened = device != nullptr;
    startOutput(std::move(device));
    lock.lock();
    m_watchedSinceNs = nowNs(); // the new output gets its own time
    return opened;
}

void OutputGuard::tellLocked(std::unique_lock<std::mutex>& lock, const QString& message) {
    if (!m_messages) {
        m_undelivered.append(message);
        return;
    }
    const Messages messages = m_messages;
    lock.unlock();
    messages(message);
    lock.lock();
}

QString OutputGuard::lostMessage(const QString& name) {
    return QStringLiteral("The sound output was lost: %1. Playing on silently with the program's "
                          "own clock; Play tries the output again.")
        .arg(name);
}

} // namespace orvante
