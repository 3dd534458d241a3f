/*
 * Installs itself as an event filter on one window and follows a drag across three mouse events. A
 * left press is first offered to the window system. If that declines, the press records the grab
 * offset, moves reposition the window, and the left release ends the drag.
 */
#include "guidance/ui/WindowDragger.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace orvante {

WindowDragger::WindowDragger(QWidget& window) : QObject(&window), m_window(&window) {
    window.installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window) {
        return false;
    }
    QWidget& window = *m_window;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || window.childAt(mouse->position().toPoint())) {
            return false;
        }
        // After a successful system move m_dragging stays false, so later moves and the release
        // pass through unhandled.
        if (QWindow* handle = window.windowHandle(); handle && handle->startSystemMove()) {
            return true;
        }
        m_dragging = true;
        // Both this offset and move() count from the frame's corner: a press at (500,400) on a
        // frame at (450,380) stores (50,20), and a pointer at (510,400) then puts the window at
        // (460,380).
        m_grabOffset = mouse->globalPosition().toPoint() - window.frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging) {
            return false;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        window.move(mouse->globalPosition().toPoint() - m_grabOffset);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_dragging || mouse->button() != Qt::LeftButton) {
            return false;
        }
        m_dragging = false;
        return true;
    }
    default:
        return false;
    }
}

} // namespace orvante
