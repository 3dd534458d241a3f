#pragma once

#include "app/MainWindow.h"
#include "files/ui/FileCommands.h"
#include "playback/ui/PlaybackController.h"
#include "recording/ui/RecordingController.h"

namespace orvante {

class Artwork;
class MediaControl;
class MidiPort;
class StartWindow;
class UserPrompt;

// The main window with everything the program wires into it: the player (Play menu, toolbar
// buttons 2 and 3, the badge and the CD track controls), the recording studio (Record menu,
// toolbar button 6) and the score file commands (Open File, the "File" button, Save As).
// main() runs one; tests and tools build the same thing.
class ProgramWindow {
public:
    // prompt answers the message boxes of the file commands and the recording window (standard
    // message boxes over the window when null).
    ProgramWindow(Artwork& art, MidiPort& midiPort, MediaControl& media,
                  UserPrompt* prompt = nullptr);

    // The main window's load sequence (see MainWindow::load).
    void load(StartWindow* start = nullptr) { m_window.load(start); }

    MainWindow& window() { return m_window; }
    PlaybackController& playback() { return m_playback; }
    RecordingController& recording() { return m_recording; }
    FileCommands& files() { return m_files; }

private:
    MainWindow m_window;
    PlaybackController m_playback;
    RecordingController m_recording;
    FileCommands m_files;
};

} // namespace orvante
