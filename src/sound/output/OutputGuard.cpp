#include "sound/output/OutputGuard.h"

#include "sound/engine/AudioOutput.h"
#include "sound/output/NullClockOutput.h"

#include <chrono>

namespace orvante {

namespace {
// How often the device is looked at: a loss is noticed within this, and the thread costs
// nothing worth measuring while the device is fine.
constexpr auto kWatchInterval = std::chrono::milliseconds(200);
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

void OutputGuard::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, kWatchInterval, [this] { return m_stop || m_retry; });
        if (m_stop) {
            break;
        }
        QString message;
        if (m_retry) {
            m_retry = false;
            lock.unlock();
            // Never two pulling at once: the null clock stops before the device opens, since a
            // device starts pulling as it opens; only when none opens does a null clock start.
            stopOutput();
            std::unique_ptr<AudioOutput> device = m_openDevice ? m_openDevice() : nullptr;
            const bool opened = device != nullptr;
            startOutput(std::move(device));
            lock.lock();
            if (opened) {
                message = QStringLiteral("The sound output is back: %1.").arg(m_output->name());
                m_lostName.clear();
            }
        } else if (m_lostName.isEmpty() && m_output->isLost()) {
            const QString lost = m_output->name();
            lock.unlock();
            stopOutput();
            startOutput({});
            lock.lock();
            m_lostName = lost;
            message = QStringLiteral("The sound output was lost: %1. Playing on silently with "
                                     "the program's own clock; Play tries the output again.")
                          .arg(lost);
        }
        if (message.isEmpty()) {
            continue;
        }
        if (!m_messages) {
            m_undelivered.append(message);
            continue;
        }
        const Messages messages = m_messages;
        lock.unlock();
        messages(message);
        lock.lock();
    }
}

} // namespace orvante
