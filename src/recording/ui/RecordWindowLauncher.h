#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace orvante {

class Artwork;
class MediaControl;
class RecordWindow;
class RecordingHost;
class UnfinishedTakes;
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
    // The folder of the default file name "ORVANTE.WAV" (the current folder when empty): the
    // user's music folder where the program's folder is not writable.
    void setStartFolder(const QString& folder) { m_startFolder = folder; }
    // The loaded window, or null.
    RecordWindow* window() const;
    // Where each window's recordings remember the files they grow in (see UnfinishedTakes).
    void setUnfinishedTakes(UnfinishedTakes* takes) { m_takes = takes; }
    // The main window is closing: the recording window stays open without it (a take goes on
    // until Stop), so it lets go of the main window as the window it belongs to. A window system
    // that closes a window's dependent windows with it (Wayland) would close it otherwise.
    void releaseFromMainWindow();

signals:
    // A window was loaded afresh.
    void loaded(RecordWindow* window);

private:
    MediaControl& m_media;
    RecordingHost& m_host;
    Artwork& m_art;
    QPointer<QWidget> m_mainWindow;
    UserPrompt* m_prompt;
    QPointer<RecordWindow> m_window;
    QString m_startFolder;
    UnfinishedTakes* m_takes = nullptr;
};

} // namespace orvante
