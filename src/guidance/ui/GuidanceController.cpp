/*
 * Carries out the Help menu's commands. Both text commands go through showText(), which reuses the
 * open text window or makes a new one, so at most one exists at a time. The homepage command hands
 * its address to a replaceable opener function.
 */
#include "guidance/ui/GuidanceController.h"

#include "guidance/CopyrightText.h"
#include "guidance/HelpText.h"
#include "guidance/ui/TextWindow.h"

#include <QAction>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>

namespace orvante {

GuidanceController::GuidanceController(QString homepage, UrlOpener openUrl, QObject* parent)
    : QObject(parent), m_homepage(std::move(homepage)), m_openUrl(std::move(openUrl)) {
    setObjectName(QStringLiteral("GuidanceController"));
    if (!m_openUrl) {
        m_openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    }
}

// The window has no parent to delete it. If the user has already closed it, the QPointer is null
// and the delete does nothing.
GuidanceController::~GuidanceController() {
    delete m_window.data();
}

void GuidanceController::ShowHelpText() {
    showText(BuildHelpText(m_homepage));
}

void GuidanceController::ShowCopyrightText() {
    showText(BuildCopyrightText());
}

void GuidanceController::OpenHomepage() {
    // A fixed address of our own, never text from outside.
    m_openUrl(QUrl(m_homepage));
}

void GuidanceController::connectHelpMenu(QAction* helpFile, QAction* copyright, QAction* homepage) {
    if (helpFile) {
        connect(helpFile, &QAction::triggered, this, &GuidanceController::ShowHelpText);
    }
    if (copyright) {
        connect(copyright, &QAction::triggered, this, &GuidanceController::ShowCopyrightText);
    }
    if (homepage) {
        connect(homepage, &QAction::triggered, this, &GuidanceController::OpenHomepage);
    }
}

void GuidanceController::showText(const QString& text) {
    TextWindow* window = m_window.data();
    if (window == nullptr) {
        // Loading: a new window at its design size, centred on the screen. Closing deletes it,
        // so the next command opens it centred again.
        window = new TextWindow();
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            // Adding area.left() and area.top() matters when the screen does not start at 0,0. On
            // a 1920-pixel-wide screen a 600-pixel window goes 660 pixels in from the left edge.
            window->move(area.left() + (area.width() - window->width()) / 2,
                         area.top() + (area.height() - window->height()) / 2);
        }
        // The QPointer turns null by itself once the closed window is deleted, which is how the
        // next call knows to make another.
        m_window = window;
    }
    window->setText(text);
    // Only the minimized flag is cleared, so a window that was maximized before comes back
    // maximized.
    if (window->isMinimized()) {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace orvante
