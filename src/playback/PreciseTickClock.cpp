/*
 * Keeps one due time that callers set or clear and a worker thread waits on. Changes are made
 * under the lock and then announced, so the worker looks at the due time again instead of
 * finishing an old wait. Arming again replaces the earlier time.
 */
#include "playback/PreciseTickClock.h"

#include <pthread.h>

namespace orvante {

PreciseTickClock::PreciseTickClock() : m_thread([this] { run(); }) {}

PreciseTickClock::~PreciseTickClock() {
    {
        const std::lock_guard lock(m_lock);
        m_quit = true;
        m_due.reset();
    }
    m_changed.notify_all();
    m_thread.join();
}

double PreciseTickClock::nowMs() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
}

void PreciseTickClock::armAt(double dueMs) {
    {
        const std::lock_guard lock(m_lock);
        m_due = dueMs;
    }
    m_changed.notify_all();
}

void PreciseTickClock::disarm() {
    {
        const std::lock_guard lock(m_lock);
        m_due.reset();
    }
    m_changed.notify_all();
}

bool PreciseTickClock::isArmed() const {
    const std::lock_guard lock(m_lock);
    return m_due.has_value();
}

void PreciseTickClock::run() {
    pthread_setname_np(pthread_self(), "score player");
    std::unique_lock lock(m_lock);
    while (!m_quit) {
        if (!m_due) {
            m_changed.wait(lock);
            continue;
        }
        // Rounded up to the clock's own unit, since rounding down could fire just before the due
        // time.
        const auto dueAt = m_start + std::chrono::ceil<Clock::duration>(
                                         std::chrono::duration<double, std::milli>(*m_due));
        if (Clock::now() < dueAt) {
            // Woken early (armed again, disarmed, or for no reason): look again.
            m_changed.wait_until(lock, dueAt);
            continue;
        }
        // Cleared first and called unlocked, so the callback finds the clock disarmed and can arm
        // the next tick without deadlock.
        m_due.reset();
        lock.unlock();
        fire();
        lock.lock();
    }
}

} // namespace orvante
