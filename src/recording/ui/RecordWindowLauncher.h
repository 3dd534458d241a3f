#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace orvante {

class Artwork;
class MediaControl;
class RecordWindow;
class RecordingHost;
class UserPrompt;

// Opens the recording window from the Record menu and toolbar button 6: loads it when it is not
// loaded, and shows it without waiting, so the main window stays usable. Closing the window
// unloads it; the next open loads it afresh.
class RecordWindowLauncher : public QObject {
    Q_OBJECT
public:
    RecordWindowLauncher(MediaControl& media, RecordingHost& host, Artwork& art,
                         QWidget* mainWindow, UserPrompt* prompt = nullptr);

    RecordWindow* open();
    // The loaded window, or null.
    RecordWindow* window() const;

private:
    MediaControl& m_media;
    RecordingHost& m_host;
    Artwork& m_art;
    QPointer<QWidget> m_mainWindow;
    UserPrompt* m_prompt;
    QPointer<RecordWindow> m_window;
};

} // namespace orvante
