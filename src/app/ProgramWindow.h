#pragma once

#include "app/LastWindowQuit.h"
#include "app/MainWindow.h"
#include "app/RecordingController.h"
#include "files/ui/FileCommands.h"
#include "playback/ui/ExportCommands.h"
#include "playback/ui/PlaybackController.h"

#include <memory>

namespace orvante {

class Artwork;
class MediaControl;
class MidiPort;
class StartWindow;
class UserPrompt;
class ExitSignals;

// The main window with everything the program wires into it: the player (Play menu, toolbar
// buttons 2 and 3, the badge and the CD track controls), the recording studio (Record menu,
// toolbar button 6), the score file commands (Open File, the "File" button, Save As) and the
// exports ("Export MIDI File…", "Export MusicXML…", "Render…"). The program ends when its last
// window closes. main() runs one; tests and tools build the same thing.
class ProgramWindow {
public:
    // prompt answers the message boxes of the file commands, the exports and the recording
    // window (standard message boxes over the window when null). userFolder is where the file
    // dialog, the recording's default name and the exports start (the current folder when
    // empty): the user's music folder where the program's folder is not writable.
    ProgramWindow(Artwork& art, MidiPort& midiPort, MediaControl& media,
                  UserPrompt* prompt = nullptr, const QString& userFolder = {});
    ~ProgramWindow();

    // The main window's load sequence (see MainWindow::load).
    void load(StartWindow* start = nullptr) { m_window.load(start); }

    // From now on SIGTERM, SIGINT and SIGHUP end the program as the menu's Exit does (the main
    // window's shutdown, then the event loop ends with 0); a second one during that ends it at
    // once. For the program's one window: the handlers are the process's.
    void endOnExitSignals();

    MainWindow& window() { return m_window; }
    PlaybackController& playback() { return m_playback; }
    RecordingController& recording() { return m_recording; }
    FileCommands& files() { return m_files; }
    ExportCommands& exports() { return m_exports; }
    LastWindowQuit& lastWindowQuit() { return m_lastWindow; }

private:
    MainWindow m_window;
    PlaybackController m_playback;
    RecordingController m_recording;
    FileCommands m_files;
    ExportCommands m_exports;
    std::unique_ptr<ExitSignals> m_exitSignals;
    LastWindowQuit m_lastWindow;
};

} // namespace orvante
