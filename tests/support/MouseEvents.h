#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

namespace orvante::test {

// Sends a mouse event straight to a widget (no window system needed), as the widget would get
// it from the toolkit: position in the widget's own coordinates.
inline bool sendMouse(QWidget* widget, QEvent::Type type, QPoint pos,
                      Qt::MouseButton button = Qt::NoButton, Qt::MouseButtons held = Qt::NoButton) {
    const QPointF global = widget->mapToGlobal(QPointF(pos));
    QMouseEvent event(type, QPointF(pos), global, button, held, Qt::NoModifier);
    return QApplication::sendEvent(widget, &event);
}

inline void press(QWidget* w, Qt::MouseButton b = Qt::LeftButton, QPoint pos = {2, 2}) {
    sendMouse(w, QEvent::MouseButtonPress, pos, b, b);
}
inline void release(QWidget* w, Qt::MouseButton b = Qt::LeftButton, QPoint pos = {2, 2}) {
    sendMouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
}
inline void move(QWidget* w, QPoint pos = {2, 2}, Qt::MouseButtons held = Qt::NoButton) {
    sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}

} // namespace orvante::test
