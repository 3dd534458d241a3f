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
class RecordWindow;
class RecordWindowLauncher;
class ScorePlayer;
class UnfinishedTakes;
class UserPrompt;

// Wires the recording studio into the main window: the Record menu item (and with it toolbar
// button 6) opens the recording window, which records through the main window's media control
// and starts its sources through the score player, its commands and the media sources. Tips in
// the window follow the main window's Captions switch. A recording outlives the main window:
// closing it leaves the MIDI output and the media devices until the recording is saved, and Exit
// saves it before anything closes.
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
    // Where recordings remember the files they grow in, so one a crash cut off is found again.
    void setUnfinishedTakes(UnfinishedTakes* takes);
    // Tells the user, once, where the recordings a crash or a kill cut off are.
    void tellLeftOverTakes();
    // A recording runs in the recording window.
    bool takeRunning() const;

private:
    void watch(RecordWindow* recordWindow);

    MainWindow& m_window;
    UserPrompt* m_prompt;
    PlayerRecordingHost m_host;
    RecordWindowLauncher* m_launcher;
    UnfinishedTakes* m_takes = nullptr;
};

} // namespace orvante
