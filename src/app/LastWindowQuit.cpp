/*
 * Quits the application once the main window is closed and no other window is visible. Qt's own
 * quit rule is turned off; instead, hide and close events of top-level widgets and the main
 * window's closing signal all lead to one deferred test.
 */
#include "app/LastWindowQuit.h"

#include "app/MainWindow.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace orvante {

LastWindowQuit::LastWindowQuit(MainWindow& window) : m_window(window) {
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(this);
    connect(&window, &MainWindow::closing, this, [this] { check(); });
}

bool LastWindowQuit::nothingLeftOpen() const {
    if (!m_window.isClosed()) {
        return false;
    }
    // Popups, tooltips and splash screens have other window types, so they do not keep the program
    // running.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        const bool aWindow = type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
        if (aWindow && widget->isVisible() && widget != &m_window) {
            return false;
        }
    }
    return true;
}

bool LastWindowQuit::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Hide || event->type() == QEvent::Close) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        check();
    }
    return QObject::eventFilter(watched, event);
}

void LastWindowQuit::check() {
    // After the event: the window that closes is hidden by then.
    if (m_checkQueued) {
        return;
    }
    // Several events in one turn share a single queued test; the flag is cleared before testing so
    // that later events can queue another.
    m_checkQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_checkQueued = false;
        if (nothingLeftOpen()) {
            QCoreApplication::quit();
        }
    });
}

} // namespace orvante
