#pragma once

#include "recording/PlayerRecordingHost.h"

#include <QObject>

namespace orvante {

class Artwork;
class MainWindow;
class MediaSources;
class PlaybackCommands;
class PlaybackController;
class PlaybackView;
class RecordWindowLauncher;
class ScorePlayer;
class UserPrompt;

// Wires the recording studio into the main window: the Record menu item (and with it toolbar
// button 6) opens the recording window, which records through the main window's media control
// and starts its sources through the score player, its commands and the media sources. Tips in
// the window follow the main window's Captions switch.
class RecordingController : public QObject {
    Q_OBJECT
public:
    RecordingController(MainWindow& window, Artwork& art, PlaybackView& view, ScorePlayer& player,
                        PlaybackCommands& commands, MediaSources& sources,
                        UserPrompt* prompt = nullptr);
    // Over the main window's playback controller.
    RecordingController(MainWindow& window, Artwork& art, PlaybackController& playback,
                        UserPrompt* prompt = nullptr);

    RecordWindowLauncher& launcher() const { return *m_launcher; }
    RecordingHost& host() { return m_host; }
    // What the recording window's "File" tool opens: the file dialog in Save As mode.
    void setSaveDialog(std::function<void(const QString&)> show) {
        m_host.setSaveDialog(std::move(show));
    }

private:
    PlayerRecordingHost m_host;
    RecordWindowLauncher* m_launcher;
};

} // namespace orvante
