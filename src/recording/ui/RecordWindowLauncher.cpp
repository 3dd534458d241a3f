#include "recording/ui/RecordWindowLauncher.h"

#include "recording/ui/RecordWindow.h"

namespace orvante {

RecordWindowLauncher::RecordWindowLauncher(MediaControl& media, RecordingHost& host, Artwork& art,
                                           QWidget* mainWindow, UserPrompt* prompt)
    : QObject(mainWindow), m_media(media), m_host(host), m_art(art), m_mainWindow(mainWindow),
      m_prompt(prompt) {}

RecordWindow* RecordWindowLauncher::window() const {
    return m_window.data();
}

RecordWindow* RecordWindowLauncher::open() {
    if (m_window) {
        m_window->show();
        m_window->raise();
        return m_window;
    }
    m_window = new RecordWindow(m_media, m_host, m_art, m_prompt, m_mainWindow);
    if (m_startFolder.isEmpty()) {
        m_window->load();
    } else {
        m_window->load(m_startFolder);
    }
    return m_window;
}

} // namespace orvante
