/*
 * Carries display calls from the player's thread to the window's thread through a locked list,
 * keeping their order. The setters copy their arguments into closures, since these may run after
 * the caller has returned.
 */
#include "playback/ui/QueuedPlayerDisplay.h"

#include <QMetaObject>
#include <QThread>

namespace orvante {

QueuedPlayerDisplay::QueuedPlayerDisplay(PlayerDisplay& target)
    : m_target(target), m_scrollOn(target.scrollOn()) {}

void QueuedPlayerDisplay::post(std::function<void()> call) {
    if (QThread::currentThread() == m_receiver.thread()) {
        runWaiting();
        call();
        return;
    }
    bool first = false;
    {
        const std::lock_guard lock(m_lock);
        // Only the call that finds the list empty queues a run: three calls made before the window
        // gets to them cost one event.
        first = m_waiting.empty();
        m_waiting.push_back(std::move(call));
    }
    // One run on the window's thread takes everything that waits by then.
    if (first) {
        QMetaObject::invokeMethod(
            &m_receiver, [this] { runWaiting(); }, Qt::QueuedConnection);
    }
}

void QueuedPlayerDisplay::runWaiting() {
    std::vector<std::function<void()>> calls;
    {
        const std::lock_guard lock(m_lock);
        // Swapping lets the calls run without the lock. A call that posts again would otherwise
        // lock the same mutex twice, and the player's thread would wait for the drawing.
        calls.swap(m_waiting);
    }
    for (const std::function<void()>& call : calls) {
        call();
    }
}

// A run already queued then finds an empty list and does nothing.
void QueuedPlayerDisplay::discardPending() {
    const std::lock_guard lock(m_lock);
    m_waiting.clear();
}

void QueuedPlayerDisplay::setNumLabelRed(int index, bool red) {
    post([this, index, red] { m_target.setNumLabelRed(index, red); });
}

void QueuedPlayerDisplay::setNoteCounter(const QString& text) {
    post([this, text] { m_target.setNoteCounter(text); });
}

void QueuedPlayerDisplay::ScrollStaffRight() {
    post([this] { m_target.ScrollStaffRight(); });
}

} // namespace orvante
