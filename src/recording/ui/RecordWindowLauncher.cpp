/*
 * Keeps at most one recording window: open() brings the tracked one forward, or builds and loads a
 * new one once the guarded pointer has become null through the window's destruction.
 */
#include "recording/ui/RecordWindowLauncher.h"

#include "recording/ui/RecordWindow.h"

#include <QWindow>

namespace orvante {

RecordWindowLauncher::RecordWindowLauncher(MediaControl& media, RecordingHost& host, Artwork& art,
                                           QWidget* mainWindow, UserPrompt* prompt)
    : QObject(mainWindow), m_media(media), m_host(host), m_art(art), m_mainWindow(mainWindow),
      m_prompt(prompt) {}

RecordWindow* RecordWindowLauncher::window() const {
    return m_window.data();
}

void RecordWindowLauncher::releaseFromMainWindow() {
    if (m_window) {
        // The handle is null until the native window has been created; then there is no link to
        // cut.
        if (QWindow* handle = m_window->windowHandle()) {
            handle->setTransientParent(nullptr);
        }
    }
}

RecordWindow* RecordWindowLauncher::open() {
    if (m_window) {
        m_window->show();
        m_window->raise();
        return m_window;
    }
    auto* window = new RecordWindow(m_media, m_host, m_art, m_prompt, m_mainWindow);
    // Set before load() so that the studio already has it when loading starts.
    window->studio().setUnfinishedTakes(m_takes);
    m_window = window;
    if (m_startFolder.isEmpty()) {
        window->load();
    } else {
        window->load(m_startFolder);
    }
    emit loaded(window);
    return window;
}

} // namespace orvante
