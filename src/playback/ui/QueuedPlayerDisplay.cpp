#include "playback/ui/QueuedPlayerDisplay.h"

#include <QMetaObject>

namespace orvante {

QueuedPlayerDisplay::QueuedPlayerDisplay(PlayerDisplay& target)
    : m_target(target), m_scrollOn(target.scrollOn()) {}

void QueuedPlayerDisplay::post(std::function<void()> call) {
    const quint64 generation = m_generation.load();
    QMetaObject::invokeMethod(&m_receiver, [this, generation, call = std::move(call)] {
        if (generation == m_generation.load()) {
            call();
        }
    });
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
