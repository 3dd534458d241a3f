#pragma once

#include "recording/PlayerRecordingHost.h"

#include <QObject>
#include <memory>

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
class SoundInput;
class UnfinishedTakes;
class UserPrompt;

// Wires the recording studio into the main window: the Record menu item (and with it toolbar
// button 6) opens the recording window, which records through the main window's media control
// and starts its sources through the score player, its commands and the media sources. Tips in
// the window follow the main window's Captions switch. A recording outlives the main window:
// closing it leaves the MIDI output and the media devices until the recording is saved, and Exit
// saves it before anything closes. "Record Sound Input" in the Record menu switches the system's
// sound input into the recording; without an input device the item is disabled and says why.
class RecordingController : public QObject {
    Q_OBJECT
public:
    RecordingController(MainWindow& window, Artwork& art, PlaybackView& view, ScorePlayer& player,
                        PlaybackCommands& commands, MediaSources& sources,
                        UserPrompt* prompt = nullptr);
    // Over the main window's playback controller.
    RecordingController(MainWindow& window, Artwork& art, PlaybackController& playback,
                        UserPrompt* prompt = nullptr);

    ~RecordingController() override;

    RecordWindowLauncher& launcher() const { return *m_launcher; }
    // The sound input "Record Sound Input" switches (none: the item stays disabled). Looks for
    // the device at once and again each time the Record menu opens.
    void setSoundInput(SoundInput* input);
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

    // The item's text while there is no input device, and when it would not open.
    static QString noInputCaption();
    static QString inputFailedCaption();

private:
    struct Relay;
    void watch(RecordWindow* recordWindow);
    void findInput();
    void showInput(bool present, const QString& absentCaption);
    void switchInput(bool on);

    MainWindow& m_window;
    UserPrompt* m_prompt;
    PlayerRecordingHost m_host;
    RecordWindowLauncher* m_launcher;
    UnfinishedTakes* m_takes = nullptr;
    SoundInput* m_input = nullptr;
    // Carries the sound input's answers to this object's thread while it lives.
    std::shared_ptr<Relay> m_relay;
    bool m_inputBusy = false; // a question to the input is on its way
};

} // namespace orvante
