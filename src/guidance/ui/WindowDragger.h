#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace orvante {

// Lets the user move a frameless window by pressing the left mouse button on its background
// (not on one of its controls) and dragging. The window system's own move is used where it
// offers one; elsewhere the window follows the pointer until the release. Other buttons do
// nothing.
class WindowDragger : public QObject {
    Q_OBJECT
public:
    explicit WindowDragger(QWidget& window);

    bool isDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    bool m_dragging = false;
    QPoint m_grabOffset;
};

} // namespace orvante
